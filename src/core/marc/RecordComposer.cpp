#include "marc/RecordComposer.h"

#include "iso2709/Limits.h"
#include "marc/ParsedRecord.h"
#include "marc/RecordFile.h"
#include "text/TextCodecs.h"

#include <optional>
#include <string>

namespace Decode {

namespace {

// `value` in decimal digits, at least `width` of them (zeros before); a value too large for them keeps
// all its digits.
std::u16string Digits(std::size_t value, int width) {
    std::u16string text;
    do {
        text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value > 0);
    if (text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), u'0');
    return text;
}

}  // namespace

std::size_t FieldBytes(std::u16string_view text, RecordEncoding counts) {
    if (counts == RecordEncoding::Utf8)
        return Utf8Length(text);
    // Counted without writing the bytes where GBK holds every character as itself; else as written.
    if (const std::optional<std::size_t> exact = ExactGbkLength(text))
        return *exact;
    return TextToGbk(text).size();
}

std::optional<Overflow> Iso2709Overflow(const std::vector<RecordField>& fields, RecordEncoding counts) {
    std::size_t total = kLeaderLength + 2;  // the leader, the directory's end and the record's end
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const std::size_t length = FieldBytes(fields[index].text, counts) + 1;
        if (length > Iso2709::kLongestField)
            return Overflow{index, false};
        total += kEntryLength + length;
        if (total > Iso2709::kLongestRecord)
            return Overflow{index, true};
    }
    return std::nullopt;
}

std::u16string ComposeRecord(std::u16string_view leader, const std::vector<RecordField>& fields,
                             RecordEncoding counts) {
    std::u16string directory;
    std::u16string data;
    directory.reserve(fields.size() * kEntryLength);
    std::size_t characters = 0;
    for (const RecordField& field : fields)
        characters += field.text.size() + 1;
    data.reserve(characters + 1);
    std::size_t bytes = 0;
    for (const RecordField& field : fields) {
        const std::size_t start = bytes;
        data += field.text;
        data += kFieldTerminator;
        const std::size_t length = FieldBytes(field.text, counts) + 1;
        bytes += length;
        directory += field.tag.substr(0, 3);
        directory += Digits(length, 4);
        directory += Digits(start, 5);
    }
    const std::size_t base = kLeaderLength + directory.size() + 1;
    std::u16string head(leader.substr(0, kLeaderLength));
    head.resize(kLeaderLength, u' ');
    head.replace(0, 5, Digits(base + bytes + 1, 5));
    head.replace(12, 5, Digits(base, 5));
    return head + directory + kFieldTerminator + data + u'\x1D';
}

std::u16string RecordCountedIn(std::u16string_view record, RecordEncoding from, RecordEncoding to) {
    if (from == to)
        return std::u16string(record);
    const ParsedRecord parsed(record, from);
    std::vector<RecordField> fields;
    const std::size_t entries = parsed.DirectoryLength() / kEntryLength;
    for (std::size_t index = 0; index < entries; ++index) {
        std::optional<std::u16string> own = parsed.TextOf(index);
        std::u16string text = own ? std::move(*own) : parsed.FieldAt(index).text;
        while (!text.empty() && (text.back() == kFieldTerminator || text.back() == u'\x1D'))
            text.pop_back();
        fields.push_back({std::u16string(parsed.EntryTag(index)), std::move(text)});
    }
    return ComposeRecord(record.substr(0, kLeaderLength), fields, to);
}

}  // namespace Decode
