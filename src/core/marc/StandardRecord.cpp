#include "marc/StandardRecord.h"

#include "marc/ParsedRecord.h"
#include "marc/RecordError.h"
#include "text/TextCodecs.h"

#include <algorithm>

namespace Decode {

namespace {

constexpr std::size_t kMaxRecordBytes = 99999;
constexpr std::size_t kMaxFieldBytes = 9999;

constexpr char16_t kRecordTerminator = u'\x1D';

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsPrintableAscii(char16_t c) {
    return c >= 0x20 && c < 0x7F;
}

// `value` as `width` decimal digits (the value fits: the callers check).
void AppendDigits(std::string& out, std::size_t value, int width) {
    char digits[8];
    for (int place = width - 1; place >= 0; --place) {
        digits[place] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, static_cast<std::size_t>(width));
}

}  // namespace

RecordParts ReadRecordParts(const ParsedRecord& record) {
    RecordParts parts;
    parts.leader = std::u16string(record.Text().substr(0, kLeaderLength));
    const std::size_t entries = record.DirectoryLength() / kEntryLength;
    parts.fields.reserve(entries);
    for (std::size_t index = 0; index < entries; ++index) {
        std::u16string text = record.FieldAt(index).text;
        // A length that counts the record terminator takes it into the field: it belongs to the record.
        while (!text.empty() && text.back() == kRecordTerminator)
            text.pop_back();
        parts.fields.push_back({std::u16string(record.EntryTag(index)), std::move(text)});
    }
    return parts;
}

std::u16string StandardLeader(std::u16string_view leader) {
    std::u16string standard(leader.substr(0, kLeaderLength));
    standard.resize(kLeaderLength, u' ');
    for (const std::size_t place : {std::size_t{10}, std::size_t{11}}) {
        if (!IsDigit(standard[place]))
            standard[place] = u'2';
    }
    standard.replace(20, 3, u"450");  // the fourth place: "0" in MARC 21, blank in UNIMARC, as it was
    return standard;
}

std::string StandardRecordBytes(std::u16string_view text, RecordParts* partsOut) {
    const ParsedRecord record(text);
    RecordParts parts = ReadRecordParts(record);
    std::string directory;
    directory.reserve(parts.fields.size() * kEntryLength + 1);
    std::string data;
    data.reserve(text.size() + text.size() / 2);
    for (const RecordField& field : parts.fields) {
        if (field.tag.size() != 3 || !std::all_of(field.tag.begin(), field.tag.end(), IsPrintableAscii))
            throw RecordError("a directory entry's tag is not three plain characters");
        const std::size_t start = data.size();
        data += TextToGbk(field.text);
        data += '\x1E';
        const std::size_t length = data.size() - start;
        if (length > kMaxFieldBytes)
            throw RecordError("a field is longer than an ISO 2709 field can be");
        directory.append(field.tag.begin(), field.tag.end());
        AppendDigits(directory, length, 4);
        AppendDigits(directory, start, 5);
    }
    directory += '\x1E';
    const std::size_t base = kLeaderLength + directory.size();
    const std::size_t total = base + data.size() + 1;
    if (total > kMaxRecordBytes)
        throw RecordError("the record is longer than an ISO 2709 record can be");
    std::string bytes;
    bytes.reserve(total);
    for (const char16_t c : StandardLeader(parts.leader))
        bytes += IsPrintableAscii(c) ? static_cast<char>(c) : ' ';
    std::string numbers;
    AppendDigits(numbers, total, 5);
    bytes.replace(0, 5, numbers);
    numbers.clear();
    AppendDigits(numbers, base, 5);
    bytes.replace(12, 5, numbers);
    bytes += directory;
    bytes += data;
    bytes += '\x1D';
    if (partsOut) {
        parts.leader.assign(bytes.begin(), bytes.begin() + kLeaderLength);
        *partsOut = std::move(parts);
    }
    return bytes;
}

ExportPieces StandardRecordPieces(const std::vector<std::u16string_view>& records, std::size_t& skipped) {
    skipped = 0;
    return RecordPieces(records, [&skipped](std::u16string_view record, std::string& out) {
        try {
            out += StandardRecordBytes(record);
        } catch (const RecordError&) {
            ++skipped;
        }
    });
}

}  // namespace Decode
