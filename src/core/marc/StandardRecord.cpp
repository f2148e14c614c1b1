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

// `value` as `width` decimal digits at `to` (the value fits: the callers check).
void WriteDigits(char* to, std::size_t value, int width) {
    for (int place = width - 1; place >= 0; --place) {
        to[place] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// Whether the bytes are whole code page 936 characters: numbers that disagree with the record's bytes
// may cut a range through a character.
bool WholeCharacters(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b <= 0x80)
            continue;  // ASCII, or the euro sign's one byte
        if (b == 0xFF || i + 1 == bytes.size())
            return false;
        const auto trail = static_cast<unsigned char>(bytes[++i]);
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF)
            return false;
    }
    return true;
}

// Appends the bytes without their field terminators (never part of a character).
void AppendWithoutFieldTerminators(std::string& out, std::string_view bytes) {
    for (std::size_t from = 0; from < bytes.size();) {
        const std::size_t stop = std::min(bytes.find('\x1E', from), bytes.size());
        out.append(bytes.substr(from, stop - from));
        from = stop + 1;
    }
}

// The leader as a standard record carries it: what the record says, with the indicator count and the
// subfield code length a digit ("2" for anything else) and the entry map's first three places "450" (a
// directory entry's length in 4 digits, its start in 5, no implementation-defined part). Length and
// base address are filled in by the writer.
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

}  // namespace

void AppendStandardRecord(std::u16string_view text, std::string& out, RecordParts* partsOut) {
    const ParsedRecord record(text);
    const std::size_t entries = record.DirectoryLength() / kEntryLength;
    RecordParts parts;
    if (partsOut)
        parts.fields.reserve(entries);
    // Leader and directory first, filled in as the fields are written after them.
    const std::size_t at = out.size();
    const std::size_t base = kLeaderLength + entries * kEntryLength + 1;
    try {
        out.resize(at + base);
        for (std::size_t index = 0; index < entries; ++index) {
            const std::u16string_view tag = record.EntryTag(index);
            if (tag.size() != 3 || !std::all_of(tag.begin(), tag.end(), IsPrintableAscii))
                throw RecordError("a directory entry's tag is not three plain characters");
            const std::size_t start = out.size();
            const std::string_view bytes = record.FieldBytes(index);
            if (WholeCharacters(bytes)) {
                AppendWithoutFieldTerminators(out, bytes);  // the bytes as they are: nothing to convert
                if (partsOut) {
                    std::u16string field = record.FieldAt(index).text;
                    while (!field.empty() && field.back() == kRecordTerminator)
                        field.pop_back();
                    parts.fields.push_back({std::u16string(tag), std::move(field)});
                }
            } else {
                std::u16string field = record.FieldAt(index).text;
                while (!field.empty() && field.back() == kRecordTerminator)
                    field.pop_back();
                out += TextToGbk(field);
                if (partsOut)
                    parts.fields.push_back({std::u16string(tag), std::move(field)});
            }
            // A length that counts the record terminator takes it into the field: it belongs to the record.
            while (out.size() > start && out.back() == '\x1D')
                out.pop_back();
            out += '\x1E';
            const std::size_t length = out.size() - start;
            if (length > kMaxFieldBytes)
                throw RecordError("a field is longer than an ISO 2709 field can be");
            char* entry = out.data() + at + kLeaderLength + index * kEntryLength;
            std::copy(tag.begin(), tag.end(), entry);
            WriteDigits(entry + 3, length, 4);
            WriteDigits(entry + 7, start - at - base, 5);
        }
        out[at + base - 1] = '\x1E';
        out += '\x1D';
        const std::size_t total = out.size() - at;
        if (total > kMaxRecordBytes)
            throw RecordError("the record is longer than an ISO 2709 record can be");
        const std::u16string leader = StandardLeader(text.substr(0, kLeaderLength));
        char* head = out.data() + at;
        for (std::size_t k = 0; k < kLeaderLength; ++k)
            head[k] = IsPrintableAscii(leader[k]) ? static_cast<char>(leader[k]) : ' ';
        WriteDigits(head, total, 5);
        WriteDigits(head + 12, base, 5);
        if (partsOut) {
            parts.leader.assign(head, head + kLeaderLength);
            *partsOut = std::move(parts);
        }
    } catch (...) {
        out.resize(at);  // nothing of a record that cannot be written
        throw;
    }
}

std::string StandardRecordBytes(std::u16string_view text, RecordParts* parts) {
    std::string bytes;
    AppendStandardRecord(text, bytes, parts);
    return bytes;
}

ExportPieces StandardRecordPieces(const std::vector<std::u16string_view>& records, std::size_t& skipped) {
    skipped = 0;
    return RecordPieces(records, [&skipped](std::u16string_view record, std::string& out) {
        try {
            AppendStandardRecord(record, out);
        } catch (const RecordError&) {
            ++skipped;
        }
    });
}

}  // namespace Decode
