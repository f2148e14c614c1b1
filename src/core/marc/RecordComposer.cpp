#include "marc/RecordComposer.h"

#include "iso2709/Directory.h"
#include "iso2709/Limits.h"
#include "marc/ParsedRecord.h"
#include "marc/RecordFile.h"
#include "text/TextCodecs.h"

#include <optional>
#include <string>

namespace Decode {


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
    // Callers hold the fields to ISO 2709's limits first (Iso2709Overflow); past them the numbers are
    // the directory's, which cannot say more.
    Iso2709::Directory directory(fields.size());
    std::u16string data;
    std::size_t characters = 0;
    for (const RecordField& field : fields)
        characters += field.text.size() + 1;
    data.reserve(characters + 1);
    for (const RecordField& field : fields) {
        data += field.text;
        data += kFieldTerminator;
        directory.Add(field.tag, FieldBytes(field.text, counts) + 1);
    }
    std::u16string head(leader.substr(0, kLeaderLength));
    head.resize(kLeaderLength, u' ');
    head.replace(0, 5, Iso2709::Directory::NumberText(directory.RecordLength(), 5));
    head.replace(12, 5, Iso2709::Directory::NumberText(directory.Base(), 5));
    const std::string_view entries = directory.Entries();
    return head + std::u16string(entries.begin(), entries.end()) + kFieldTerminator + data + u'\x1D';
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
