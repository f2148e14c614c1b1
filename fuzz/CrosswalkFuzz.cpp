// MARC 21 to CNMARC on any bytes read as a record: the conversion never throws but for memory, and what it
// makes is a record that reads back, within ISO 2709's numbers.
#include "Decode.h"
#include "FuzzInput.h"
#include "crosswalk/Crosswalk.h"
#include "marc/StandardParts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const Decode::FileEncoding encoding : {Decode::FileEncoding::Utf8, Decode::FileEncoding::Gbk}) {
        const Decode::RecordEncoding counts = Decode::CountsOf(encoding);
        const std::u16string record = Decode::RecordFileText(Fuzz::Bytes(data, size), encoding);
        const Crosswalk::Converted converted = Crosswalk::Marc21ToCnmarc(record, counts);
        Fuzz::Require(converted.record.empty() != converted.message.empty(), "a record or a reason, not both");
        if (converted.record.empty())
            continue;
        Decode::RecordParts parts;
        try {
            Decode::ReadStandardParts(converted.record, parts, counts);
        } catch (const Decode::RecordError&) {
            Fuzz::Require(false, "the converted record does not read back");
        }
    }
    return 0;
}
