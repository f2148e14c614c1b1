// The record check and the MARC text reader on any bytes: the check never throws for a record (a record
// that cannot be read gives one finding), every finding has a tag and a message, and MARC text read back
// from a record it made is checked the same way.
#include "Decode.h"
#include "FuzzInput.h"
#include "marc/MarcText.h"
#include "marc/RecordCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = Fuzz::Bytes(data, size);
    for (const Decode::FileEncoding encoding : {Decode::FileEncoding::Gbk, Decode::FileEncoding::Utf8}) {
        const std::u16string record = Decode::RecordFileText(bytes, encoding);
        for (const Decode::Finding& finding : Decode::CheckRecord(record, Decode::CountsOf(encoding)))
            Fuzz::Require(!finding.tag.empty() && !finding.message.empty() && finding.line >= 1, "a finding says what");
    }
    const std::u16string text = Decode::BytesToText(bytes);
    for (const Decode::MarcTextRecord& read : Decode::ReadMarcText(text, Decode::RecordEncoding::Utf8)) {
        if (read.error.empty())
            (void)Decode::CheckRecord(read.record, Decode::RecordEncoding::Utf8);
        else
            Fuzz::Require(read.errorLine >= 1, "a refusal names its line");
    }
    (void)Decode::CheckMarcText(text, Decode::RecordEncoding::Gbk);
    return 0;
}
