// The record reader and the row builder on any bytes read as a GBK record; every subfield read from the
// byte index must equal the one read from the field's whole text.
#include "Decode.h"
#include "FuzzInput.h"

#include <optional>

namespace {

std::optional<std::u16string> SubfieldOfText(const std::u16string& field, char16_t code) {
    const auto value = Decode::FindSubfield(field, code);
    return value ? std::optional<std::u16string>(*value) : std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string record = Decode::RecordFileText(Fuzz::Bytes(data, size), Decode::FileEncoding::Gbk);
    (void)Decode::BuildResultRow(record);  // never throws: a damaged record gives an empty row
    const Decode::ParsedRecord parsed(record);
    try {
        const std::size_t entries = parsed.DirectoryLength() / Decode::kEntryLength;
        for (std::size_t i = 0; i < entries && i < 64; ++i) {
            for (const char16_t code : {u'a', u'b', u'd', u'z'}) {
                std::optional<std::u16string> fromText;
                try {
                    fromText = SubfieldOfText(parsed.FieldAt(i).text, code);
                } catch (const Decode::RecordError&) {
                    continue;  // SubfieldAt must fail the same way
                }
                Fuzz::Require(parsed.SubfieldAt(i, code) == fromText,
                              "SubfieldAt differs from the field text");
            }
        }
    } catch (const Decode::RecordError&) {
    }
    return 0;
}
