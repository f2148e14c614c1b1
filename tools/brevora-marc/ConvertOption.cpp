#include "ConvertOption.h"

#include "crosswalk/Crosswalk.h"
#include "text/TextCodecs.h"

namespace BrevoraMarc {

ConvertOutcome ConvertToCnmarc(std::u16string record, Decode::RecordEncoding counts, Decode::RecordEncoding written) {
    Crosswalk::Converted converted = Crosswalk::Marc21ToCnmarc(record, counts, written);
    ConvertOutcome outcome;
    if (converted.record.empty()) {
        outcome.record = std::move(record);
        outcome.notConverted = Decode::TextToUtf8(converted.message);
        return outcome;
    }
    outcome.record = std::move(converted.record);
    for (const std::u16string& tag : converted.unmapped) {
        if (!outcome.unmapped.empty())
            outcome.unmapped += ' ';
        outcome.unmapped += Decode::TextToUtf8(tag);
    }
    return outcome;
}

}  // namespace BrevoraMarc
