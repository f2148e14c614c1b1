#include "marc/RecordLayout.h"

#include "marc/RecordError.h"
#include "marc/StandardRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace Decode {


namespace {

// A leader/09 "a" (the content is Unicode) becomes blank when the record's bytes (`total` from `head`)
// hold GBK beyond ASCII, which a Unicode reader would take for broken UTF-8.
void BlankUnicodeFlagOverGbk(char* head, std::size_t total) {
    if (total > 9 && head[9] == 'a' &&
        std::any_of(head + std::min(total, kLeaderLength), head + total,
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        head[9] = ' ';
}

}  // namespace

// Sets the leader's fixed places at `head`: what the record says, a character that is not plain ASCII
// already a space, with the indicator count and the subfield code length a digit ("2" for anything
// else) and the entry map's first three places "450" (a directory entry's length in 4 digits, its start
// in 5, no implementation-defined part); the fourth, "0" in MARC 21 and blank in UNIMARC, stays as it
// was. Then the record length and the base address. The record's bytes follow the leader (`total` of
// them from `head`): a leader/09 "a" (the content is Unicode) becomes blank when they hold GBK beyond
// ASCII, which a Unicode reader would take for broken UTF-8.
void FixLeader(char* head, std::size_t total, std::size_t base, RecordEncoding output) {
    for (std::size_t k = 0; k < kLeaderLength; ++k) {
        if (!IsPrintableAscii(static_cast<unsigned char>(head[k])))
            head[k] = ' ';
    }
    if (output == RecordEncoding::Gbk)
        BlankUnicodeFlagOverGbk(head, total);
    for (const std::size_t place : {std::size_t{10}, std::size_t{11}}) {
        if (!IsDigit(static_cast<unsigned char>(head[place])))
            head[place] = '2';
    }
    std::copy_n("450", 3, head + 20);
    WriteDigits(head, total, 5);
    WriteDigits(head + 12, base, 5);
}

// Whether a record is MARC 21 by the tags of its directory's `entries` entries (in its text): a 245 title
// and no 200 (UNIMARC's title).
namespace {

template <typename Char>
bool Marc21Tags(std::basic_string_view<Char> record, std::size_t entries) {
    // The entries whose tag the record holds whole.
    const std::size_t held = record.size() < kLeaderLength + 3 ? 0 : (record.size() - kLeaderLength - 3) / kEntryLength + 1;
    const Char* tag = record.data() + kLeaderLength;
    bool marc21 = false;
    for (std::size_t index = 0; index < std::min(entries, held); ++index, tag += kEntryLength) {
        if (tag[0] != Char('2'))
            continue;
        if (tag[1] == Char('0') && tag[2] == Char('0'))
            return false;
        marc21 = marc21 || (tag[1] == Char('4') && tag[2] == Char('5'));
    }
    return marc21;
}

}  // namespace

bool Marc21(std::u16string_view text, std::size_t entries) {
    return Marc21Tags(text, entries);
}

bool Marc21(std::string_view bytes, std::size_t entries) {
    return Marc21Tags(bytes, entries);
}

void MarkWrittenInGbk(char* record, std::size_t size, bool modified) {
    BlankUnicodeFlagOverGbk(record, size);
    const std::string_view bytes(record, size);
    const std::size_t directoryEnd = bytes.find('\x1E');
    if (directoryEnd == std::string_view::npos || directoryEnd < kLeaderLength + kEntryLength)
        return;
    const std::size_t entries = (directoryEnd - kLeaderLength) / kEntryLength;
    if (Marc21(bytes, entries))
        return;
    for (std::size_t index = 0; index < entries; ++index) {
        const std::size_t entry = kLeaderLength + index * kEntryLength;
        if (bytes.substr(entry, 3) != "100")
            continue;
        const std::optional<std::size_t> length = DigitsAt(record + entry + 3, 4);
        const std::optional<std::size_t> start = DigitsAt(record + entry + 7, 5);
        if (!length || !start || directoryEnd + 1 + *start >= size)
            return;
        const std::size_t from = directoryEnd + 1 + *start;
        const std::string_view field = bytes.substr(from, std::min(*length, size - from));
        const std::size_t code = field.find("\x1F" "a");
        if (code == std::string_view::npos)
            return;
        const std::size_t value = code + 2;
        const std::size_t end = std::min(field.find_first_of("\x1E\x1F\x1D", value), field.size());
        // Coded data, one byte a position: anything beyond ASCII there is no such data.
        if (end - value < 30 || !std::all_of(field.begin() + static_cast<std::ptrdiff_t>(value),
                                             field.begin() + static_cast<std::ptrdiff_t>(value + 30),
                                             [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return;
        char* data = record + from + value;
        if (data[26] == '5' && data[27] == '0')
            std::copy_n("0110", 4, data + 26);
        if (modified)
            data[21] = '1';
        return;
    }
}

// Whether a data field's text (terminators removed) begins as one should: two indicators, then a subfield
// delimiter; indicators alone make an empty field, not an irregular one.
bool DataFieldBeginsRight(std::u16string_view tag, std::u16string_view field) {
    if (ControlField(tag, field))
        return true;
    return field.size() == 2 || (field.size() > 2 && field[2] == kSubfieldDelimiter);
}

std::optional<LaidField> LaidFieldOf(std::string_view tag, std::string_view field) {
    const std::string_view opening = field.substr(0, 4);
    if (!std::all_of(opening.begin(), opening.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::nullopt;
    // The answers depend on the first four characters and on whether more follow them.
    const std::u16string tagText(tag.begin(), tag.end());
    std::u16string begins(opening.begin(), opening.end());
    if (field.size() > 4)
        begins += u'x';
    return LaidField{tag, field, ControlField(tagText, begins), DataFieldBeginsRight(tagText, begins)};
}

namespace {

template <typename Tag>
void EndFieldOf(std::string& out, std::size_t start, Tag tag, Iso2709::Directory& directory) {
    out += '\x1E';
    const std::size_t length = out.size() - start;
    if (length > Iso2709::kLongestField)
        throw RecordError("a field is longer than an ISO 2709 field can be");
    if (!directory.Add(tag, length))
        throw RecordError("the record is longer than an ISO 2709 record can be");
}

}  // namespace

void EndField(std::string& out, std::size_t start, std::string_view tag, Iso2709::Directory& directory) {
    EndFieldOf(out, start, tag, directory);
}

void EndField(std::string& out, std::size_t start, std::u16string_view tag, Iso2709::Directory& directory) {
    EndFieldOf(out, start, tag, directory);
}

// UNIMARC's (and CNMARC's) statement of the character set, 100 $a positions 26-29, for UTF-8: "50  ".
std::u16string WithUtf8CharacterSet(std::u16string field) {
    const std::size_t code = field.find(u"\x1F" u"a");
    if (code == std::u16string::npos)
        return field;
    const std::size_t value = code + 2;
    const std::size_t end = std::min(field.find(kSubfieldDelimiter, value), field.size());
    if (end - value >= 30)
        field.replace(value + 26, 4, u"50  ");
    return field;
}


DirectedField FieldOfEntry(const ParsedRecord& record, std::size_t index) {
    DirectedField field;
    field.tag = record.EntryTag(index);
    if (field.tag.size() != 3 || !std::all_of(field.tag.begin(), field.tag.end(), IsPrintableAscii))
        throw RecordError("a directory entry's tag is not three plain characters");
    field.bytes = record.FieldBytes(index);
    field.own = record.TextOf(index);
    field.text = field.own ? *field.own : record.FieldAt(index).text;
    std::erase(field.text, kFieldTerminator);
    while (!field.text.empty() && field.text.back() == kRecordTerminator)
        field.text.pop_back();
    const std::string_view ended =
        field.bytes.ends_with('\x1D') ? field.bytes.substr(0, field.bytes.size() - 1) : field.bytes;
    field.irregular = (!record.FieldCutOff(index) && !ended.ends_with('\x1E')) || !DataFieldBeginsRight(field.tag, field.text);
    return field;
}

}  // namespace Decode
