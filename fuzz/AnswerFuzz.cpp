// A service answer's bytes through the whole road: decoding, classification, record extraction, rows.
#include "Decode.h"
#include "FuzzInput.h"
#include "service/SearchAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string body = Decode::BytesToText(Fuzz::Bytes(data, size));
    (void)Service::ClassifySearchAnswer(body);
    for (const std::u16string& record : Service::ExtractRecordStrings(body))
        (void)Decode::BuildResultRow(record);
    return 0;
}
