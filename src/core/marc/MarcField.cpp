#include "marc/MarcField.h"

#include "iso2709/Subfields.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace Decode {

namespace {

bool IsWholeFieldTag(std::u16string_view tag) {
    return tag == u"001" || tag == u"005";
}

}  // namespace

std::optional<std::u16string_view> FindSubfield(std::u16string_view field, char16_t code) {
    std::optional<std::u16string_view> found;
    Iso2709::ForEachSubfield(field, [&found, code](const Iso2709::Subfield& subfield) {
        if (subfield.code == 0 || subfield.code != code)
            return true;
        found = subfield.value;
        return false;
    });
    return found;
}

std::u16string GetMarcField(const ParsedRecord& record, std::u16string_view selector) {
    if (selector.size() != 4 || record.Empty()) {
        return {};
    }
    const std::size_t directoryLength = record.DirectoryLength();
    if (directoryLength % kEntryLength != 0) {
        return {};
    }
    const std::u16string_view tag = selector.substr(0, 3);
    const std::uint64_t key = ParsedRecord::PackTag(tag);
    const std::span<const std::uint64_t> tags = record.PackedTags();
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (tags[i] != key) {
            continue;
        }
        if (IsWholeFieldTag(tag)) {
            return record.FieldAt(i).text;
        }
        const char16_t code = selector[3];
        if (code < 0x80 && code != kFieldTerminator && code != kSubfieldDelimiter) {
            if (auto value = record.SubfieldAt(i, code))
                return std::move(*value);
            continue;
        }
        if (const auto value = FindSubfield(record.FieldAt(i).text, code)) {
            return std::u16string(*value);
        }
    }
    return {};
}

std::u16string GetMarcField(std::u16string_view record, std::u16string_view selector, RecordEncoding counts) {
    return GetMarcField(ParsedRecord(record, counts), selector);
}

}  // namespace Decode
