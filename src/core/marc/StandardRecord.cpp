#include "marc/StandardRecord.h"

#include "marc/ParsedRecord.h"
#include "marc/RecordError.h"
#include "marc/RecordFile.h"
#include "text/TextCodecs.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace Decode {

namespace {

constexpr std::size_t kMaxRecordBytes = kIso2709LongestRecord;
constexpr std::size_t kMaxFieldBytes = kIso2709LongestField;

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

// Sets the leader's fixed places at `head`: what the record says, a character that is not plain ASCII
// already a space, with the indicator count and the subfield code length a digit ("2" for anything
// else) and the entry map's first three places "450" (a directory entry's length in 4 digits, its start
// in 5, no implementation-defined part); the fourth, "0" in MARC 21 and blank in UNIMARC, stays as it
// was. Then the record length and the base address. The record's bytes follow the leader (`total` of
// them from `head`): a leader/09 "a" (the content is Unicode) becomes blank when they hold GBK beyond
// ASCII, which a Unicode reader would take for broken UTF-8.
void FixLeader(char* head, std::size_t total, std::size_t base, RecordEncoding output = RecordEncoding::Gbk) {
    for (std::size_t k = 0; k < kLeaderLength; ++k) {
        if (!IsPrintableAscii(static_cast<unsigned char>(head[k])))
            head[k] = ' ';
    }
    if (output == RecordEncoding::Gbk && head[9] == 'a' &&
        std::any_of(head + kLeaderLength, head + total, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        head[9] = ' ';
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
bool Marc21(std::u16string_view text, std::size_t entries) {
    bool marc21 = false;
    for (std::size_t index = 0; index < entries; ++index) {
        const std::u16string_view tag = text.substr(kLeaderLength + index * kEntryLength, 3);
        if (tag == u"200")
            return false;
        marc21 = marc21 || tag == u"245";
    }
    return marc21;
}

// How many characters GBK could not hold in `bytes`, written from `text`: each is one "?" there that the
// text does not have.
std::size_t QuestionMarksAdded(std::string_view bytes, std::u16string_view text) {
    const auto written = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '?'));
    const auto own = static_cast<std::size_t>(std::count(text.begin(), text.end(), u'?'));
    return written > own ? written - own : 0;
}

// The value of `width` digits at `from`, or none when they are not all digits.
std::optional<std::size_t> DigitsAt(const char* from, int width) {
    std::size_t value = 0;
    for (int k = 0; k < width; ++k) {
        if (!IsDigit(static_cast<unsigned char>(from[k])))
            return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(from[k] - '0');
    }
    return value;
}

// Whether every data field of a standard record (its bytes, base address `base`) begins with two
// indicators and a subfield delimiter, or holds indicators only.
bool DataFieldsBeginRight(std::string_view record, std::size_t base) {
    for (std::size_t entry = kLeaderLength; entry + kEntryLength < base; entry += kEntryLength) {
        if (record.substr(entry, 2) == "00")
            continue;
        const std::size_t length = DigitsAt(record.data() + entry + 3, 4).value_or(0);
        const std::size_t start = DigitsAt(record.data() + entry + 7, 5).value_or(0);
        if (length != 3 && (length < 4 || record[base + start + 2] != '\x1F'))
            return false;
    }
    return true;
}

// Whether a record's bytes are a standard record already but for the leader's fixed places: the leader
// and a directory of whole entries in plain ASCII, each tag three plain characters, the fields one after
// another from the base address, each ending in its one field terminator (not after a record terminator),
// and the record terminator right after the last field. Such a record is written as it is. Gives the
// base address.
bool StandardAsItIs(std::string_view bytes, std::size_t& base) {
    const std::size_t directoryEnd = bytes.find('\x1E');
    if (directoryEnd == std::string_view::npos || directoryEnd <= kLeaderLength ||
        directoryEnd >= kLastAddressableCharacter || (directoryEnd - kLeaderLength) % kEntryLength != 0 ||
        bytes.size() > kMaxRecordBytes)
        return false;
    if (!std::all_of(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(directoryEnd),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    base = directoryEnd + 1;
    std::size_t next = base;
    for (std::size_t entry = kLeaderLength; entry < directoryEnd; entry += kEntryLength) {
        const char* at = bytes.data() + entry;
        if (!std::all_of(at, at + 3, [](char c) { return IsPrintableAscii(static_cast<unsigned char>(c)); }))
            return false;
        const std::optional<std::size_t> length = DigitsAt(at + 3, 4);
        const std::optional<std::size_t> start = DigitsAt(at + 7, 5);
        if (!length || !start || *length == 0 || base + *start != next || next + *length >= bytes.size())
            return false;
        next += *length;
        if (bytes[next - 1] != '\x1E' || (*length > 1 && bytes[next - 2] == '\x1D'))
            return false;
    }
    // Every field ends in a terminator: any more of them would stand inside a field.
    const auto terminators =
        std::count(bytes.begin() + static_cast<std::ptrdiff_t>(base), bytes.end(), '\x1E');
    return next + 1 == bytes.size() && bytes[next] == '\x1D' &&
           static_cast<std::size_t>(terminators) == (directoryEnd - kLeaderLength) / kEntryLength;
}

// The parts of a record written as it is: tags from its directory, fields from its data area (the
// record's text and its bytes agree on where the leader, the directory and each terminator stand).
void PartsAsTheyAre(std::u16string_view text, const char* head, std::size_t base, RecordParts& parts) {
    parts.leader.assign(head, kLeaderLength);
    const std::size_t entries = (base - 1 - kLeaderLength) / kEntryLength;
    std::size_t from = base;
    for (std::size_t index = 0; index < entries; ++index) {
        const std::size_t end = text.find(kFieldTerminator, from);
        parts.fields.push_back(
            {text.substr(kLeaderLength + index * kEntryLength, 3), text.substr(from, end - from)});
        from = end + 1;
    }
}

// Whether a data field's text (terminators removed) begins as one should: two indicators, then a subfield
// delimiter; indicators alone make an empty field, not an irregular one.
bool DataFieldBeginsRight(std::u16string_view tag, std::u16string_view field) {
    if (ControlField(tag, field))
        return true;
    return field.size() == 2 || (field.size() > 2 && field[2] == kSubfieldDelimiter);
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

// The value of `width` digits of text at `from`, or none when they are not all digits.
std::optional<std::size_t> DigitsAt(const char16_t* from, int width) {
    std::size_t value = 0;
    for (int k = 0; k < width; ++k) {
        if (!IsDigit(from[k]))
            return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(from[k] - u'0');
    }
    return value;
}

// Whether a record's text is laid out as its numbers say, counted in `counts`: the leader and a directory
// of whole entries in plain ASCII, each tag three plain characters, the fields one after another from the
// base address, each ending in its one field terminator, and then the record's end (its terminator, or
// none, as the record service sends records). A GBK-counted record with a character GBK does not hold as
// itself is not. Gives the base address.
bool FieldsAsTheyAre(std::u16string_view text, RecordEncoding counts, std::size_t& base) {
    const std::size_t directoryEnd = text.find(kFieldTerminator);
    if (directoryEnd == std::u16string_view::npos || directoryEnd <= kLeaderLength ||
        directoryEnd >= kLastAddressableCharacter || (directoryEnd - kLeaderLength) % kEntryLength != 0)
        return false;
    if (!std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(directoryEnd),
                     [](char16_t c) { return c < 0x80; }))
        return false;
    base = directoryEnd + 1;
    std::size_t next = base;  // in bytes of the record's form
    std::size_t at = base;    // in characters of its text
    for (std::size_t entry = kLeaderLength; entry < directoryEnd; entry += kEntryLength) {
        const char16_t* e = text.data() + entry;
        if (!std::all_of(e, e + 3, IsPrintableAscii))
            return false;
        const std::optional<std::size_t> length = DigitsAt(e + 3, 4);
        const std::optional<std::size_t> start = DigitsAt(e + 7, 5);
        if (!length || !start || *length == 0 || base + *start != next)
            return false;
        const std::size_t end = text.find(kFieldTerminator, at);
        if (end == std::u16string_view::npos)
            return false;
        const std::u16string_view field = text.substr(at, end - at);
        if (field.find(kRecordTerminator) != std::u16string_view::npos)
            return false;
        const std::optional<std::size_t> bytes =
            counts == RecordEncoding::Utf8 ? std::optional<std::size_t>(Utf8Length(field)) : ExactGbkLength(field);
        if (!bytes || *bytes + 1 != *length)
            return false;
        next += *length;
        at = end + 1;
    }
    return next + 1 <= kMaxRecordBytes &&
           (at == text.size() || (at + 1 == text.size() && text[at] == kRecordTerminator));
}

// One field as a record's directory names it: its tag, the bytes of its range in the record's byte form,
// its own text where that range falls between characters (a character GBK cannot hold is itself there,
// "?" in the bytes), and its text without terminators (otherwise its bytes decoded; a record terminator
// that a length took in belongs to the record, not the field). Irregular when it does not end in its
// terminator (a last field cut off by the record's end, as the service sends records, aside) or a data
// field does not begin with its indicators and a subfield. Throws RecordError for a tag that is not
// three plain characters, and as ParsedRecord::FieldAt does.
struct DirectedField {
    std::u16string_view tag;
    std::string_view bytes;
    std::optional<std::u16string_view> own;
    std::u16string text;
    bool irregular = false;
};

DirectedField FieldOfEntry(const ParsedRecord& record, std::size_t index) {
    DirectedField field;
    field.tag = record.EntryTag(index);
    if (field.tag.size() != 3 || !std::all_of(field.tag.begin(), field.tag.end(), IsPrintableAscii))
        throw RecordError("a directory entry's tag is not three plain characters");
    field.bytes = record.FieldBytes(index);
    field.own = record.TextOf(index);
    field.text = field.own ? std::u16string(*field.own) : record.FieldAt(index).text;
    std::erase(field.text, kFieldTerminator);
    while (!field.text.empty() && field.text.back() == kRecordTerminator)
        field.text.pop_back();
    const std::string_view ended =
        field.bytes.ends_with('\x1D') ? field.bytes.substr(0, field.bytes.size() - 1) : field.bytes;
    field.irregular = (!record.FieldCutOff(index) && !ended.ends_with('\x1E')) || !DataFieldBeginsRight(field.tag, field.text);
    return field;
}

// Writes a record whose numbers may disagree with its bytes field by field in GBK: each field the bytes
// its directory names, its numbers counted in the bytes written. Counts in `notes` the characters GBK
// could not hold (written as "?") and whether the record is irregular.
void AppendRebuilt(std::u16string_view text, std::string& out, RecordParts* parts, RecordEncoding counts,
                   ExportNotes* notes) {
    const ParsedRecord record(text, counts);
    const std::size_t entries = record.DirectoryLength() / kEntryLength;
    if (entries == 0)
        throw RecordError("the record has no field");
    // Leader and directory first, filled in as the fields are written after them.
    const std::size_t at = out.size();
    const std::size_t base = kLeaderLength + entries * kEntryLength + 1;
    out.resize(at + base);
    const bool marc21 = Marc21(text, entries);
    std::vector<std::u16string_view> tags;
    std::size_t replaced = 0;
    std::size_t nonSorting = 0;
    bool irregular = false;
    for (std::size_t index = 0; index < entries; ++index) {
        DirectedField directed = FieldOfEntry(record, index);
        const std::u16string_view tag = directed.tag;
        const std::string_view bytes = directed.bytes;
        const std::optional<std::u16string_view> own = directed.own;
        std::u16string& field = directed.text;
        const std::size_t start = out.size();
        if (counts == RecordEncoding::Gbk && WholeCharacters(bytes))
            AppendWithoutFieldTerminators(out, bytes);  // the bytes as they are: nothing to convert
        else
            AppendOutputGbk(out, field);
        while (out.size() > start && out.back() == '\x1D')
            out.pop_back();
        irregular = irregular || directed.irregular;
        if (own) {
            replaced += QuestionMarksAdded(std::string_view(out).substr(start), *own);
            nonSorting += static_cast<std::size_t>(std::count_if(own->begin(), own->end(), IsNonSorting));
        }
        if (parts) {
            parts->decoded.push_back(std::move(field));
            tags.push_back(tag);
        }
        out += '\x1E';
        const std::size_t length = out.size() - start;
        if (length > kMaxFieldBytes)
            throw RecordError("a field is longer than an ISO 2709 field can be");
        // Said as soon as it is so: a record whose directory lays many fields over one another would
        // otherwise be written out whole, many times its own size, before it is refused.
        if (out.size() - at + 1 > kMaxRecordBytes)
            throw RecordError("the record is longer than an ISO 2709 record can be");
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
    char* head = out.data() + at;
    for (std::size_t k = 0; k < kLeaderLength; ++k)
        head[k] = IsPrintableAscii(text[k]) ? static_cast<char>(text[k]) : ' ';
    FixLeader(head, total, base);
    if (marc21)
        head[23] = '0';  // MARC 21's entry map is "4500"
    if (parts) {
        parts->leader.assign(head, kLeaderLength);
        parts->marc21 = marc21;
        // The texts are all in place now: views of them stay good.
        for (std::size_t index = 0; index < tags.size(); ++index)
            parts->fields.push_back({tags[index], parts->decoded[index]});
    }
    if (notes) {
        notes->replaced += replaced;
        notes->nonSorting += nonSorting;
        notes->irregular += irregular ? 1 : 0;
    }
}

}  // namespace

bool ControlField(std::u16string_view tag, std::u16string_view text) {
    if (!tag.starts_with(u"00"))
        return false;
    const bool subfieldsAfterIndicators = (text.size() > 2 && text[2] == kSubfieldDelimiter) ||
                                          (text.size() > 3 && text[3] == kSubfieldDelimiter);
    return !subfieldsAfterIndicators;
}

void AppendStandardRecord(std::u16string_view text, std::string& out, RecordParts* parts, RecordEncoding counts,
                          ExportNotes* notes) {
    const auto clearParts = [parts] {
        if (parts) {
            parts->leader.clear();
            parts->marc21 = false;
            parts->fields.clear();
            parts->decoded.clear();
        }
    };
    clearParts();
    const std::size_t at = out.size();
    try {
        // Most records come with numbers that agree with their bytes: their bytes are the standard
        // record but for the leader's fixed places.
        bool exact = false;
        try {
            exact = AppendOutputGbk(out, text);
        } catch (const std::length_error&) {
            throw RecordError("the record is too long to count its bytes");
        }
        std::size_t base = 0;
        // Its parts are views of its text when its bytes read back as that very text. A leader that is
        // not plain ASCII (a byte GBK does not define read as U+FFFD, written as "?") is rebuilt, so that
        // its character becomes a space whether or not the parts are asked for.
        const bool asciiLeader =
            text.size() >= kLeaderLength &&
            std::all_of(text.begin(), text.begin() + kLeaderLength, [](char16_t c) { return c < 0x80; });
        // Only GBK numbers can agree with the GBK bytes written, and only bytes that read back as the
        // very text are the record as it is: a record with a character written otherwise (a "?", a byte
        // GBK does not define) is rebuilt field by field, with or without its parts, so that both give
        // the same bytes.
        if (counts == RecordEncoding::Gbk && exact && asciiLeader && StandardAsItIs(std::string_view(out).substr(at), base)) {
            char* head = out.data() + at;
            FixLeader(head, out.size() - at, base);
            const bool marc21 = Marc21(text, (base - 1 - kLeaderLength) / kEntryLength);
            if (marc21)
                head[23] = '0';  // MARC 21's entry map is "4500"
            if (parts) {
                PartsAsTheyAre(text, head, base, *parts);
                parts->marc21 = marc21;
            }
            if (notes) {
                // Terminators are where the directory says: the data fields must still begin right.
                if (!DataFieldsBeginRight(std::string_view(out).substr(at), base))
                    ++notes->irregular;
            }
            return;
        }
        out.resize(at);
        AppendRebuilt(text, out, parts, counts, notes);
    } catch (...) {
        out.resize(at);  // nothing of a record that cannot be written
        clearParts();
        throw;
    }
}

void ReadStandardParts(std::u16string_view text, RecordParts& parts, RecordEncoding counts, ExportNotes* notes) {
    parts.leader.clear();
    parts.marc21 = false;
    parts.fields.clear();
    parts.decoded.clear();
    try {
        std::size_t base = 0;
        bool irregular = false;
        // The record's bytes so far as it counts them, its leader, directory and record end first.
        std::size_t total = 0;
        const auto count = [&total](std::size_t length) {
            if (length > kIso2709LongestField)
                throw RecordError("a field is longer than an ISO 2709 field can be");
            total += length;
            // Said as soon as it is so: a record whose directory lays many fields over one another would
            // otherwise be read out whole, many times its own size, before it is refused.
            if (total > kIso2709LongestRecord)
                throw RecordError("the record is longer than an ISO 2709 record can be");
        };
        if (text.size() >= kLeaderLength && FieldsAsTheyAre(text, counts, base)) {
            // Its numbers agree with its text: the fields are views of it, their lengths its own.
            const std::size_t entries = (base - 1 - kLeaderLength) / kEntryLength;
            total = base + 1;
            std::size_t from = base;
            for (std::size_t index = 0; index < entries; ++index) {
                const std::size_t end = text.find(kFieldTerminator, from);
                const std::u16string_view tag = text.substr(kLeaderLength + index * kEntryLength, 3);
                const std::u16string_view field = text.substr(from, end - from);
                count(*DigitsAt(text.data() + kLeaderLength + index * kEntryLength + 3, 4));
                irregular = irregular || !DataFieldBeginsRight(tag, field);
                parts.fields.push_back({tag, field});
                from = end + 1;
            }
        } else {
            // Read field by field as its directory names them, each counted as the standard record in
            // the record's encoding would write it.
            const ParsedRecord record(text, counts);
            const std::size_t entries = record.DirectoryLength() / kEntryLength;
            if (entries == 0)
                throw RecordError("the record has no field");
            base = kLeaderLength + entries * kEntryLength + 1;
            total = base + 1;
            std::vector<std::u16string_view> tags;
            for (std::size_t index = 0; index < entries; ++index) {
                DirectedField field = FieldOfEntry(record, index);
                std::size_t length = 0;
                if (counts == RecordEncoding::Utf8) {
                    length = Utf8Length(field.text);
                } else if (WholeCharacters(field.bytes)) {
                    std::string_view bytes = field.bytes;
                    length = bytes.size() - static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\x1E'));
                    while (!bytes.empty() && (bytes.back() == '\x1D' || bytes.back() == '\x1E')) {
                        if (bytes.back() == '\x1D')
                            --length;
                        bytes.remove_suffix(1);
                    }
                } else {
                    const std::optional<std::size_t> exact = ExactGbkLength(field.text);
                    length = exact ? *exact : OutputGbk(field.text).size();
                }
                count(length + 1);
                irregular = irregular || field.irregular;
                tags.push_back(field.tag);
                parts.decoded.push_back(std::move(field.text));
            }
            // The texts are all in place now: views of them stay good.
            for (std::size_t index = 0; index < tags.size(); ++index)
                parts.fields.push_back({tags[index], parts.decoded[index]});
        }
        parts.marc21 = Marc21(text, parts.fields.size());
        char head[kLeaderLength];
        for (std::size_t k = 0; k < kLeaderLength; ++k)
            head[k] = k < text.size() && IsPrintableAscii(text[k]) ? static_cast<char>(text[k]) : ' ';
        FixLeader(head, total, base, RecordEncoding::Utf8);
        if (parts.marc21) {
            head[9] = 'a';   // the record is Unicode here
            head[23] = '0';  // MARC 21's entry map is "4500"
        }
        parts.leader.assign(head, kLeaderLength);
        if (notes && irregular)
            ++notes->irregular;
    } catch (...) {
        parts.leader.clear();
        parts.marc21 = false;
        parts.fields.clear();
        parts.decoded.clear();
        throw;
    }
}

void AppendUtf8StandardRecord(std::u16string_view text, std::string& out, RecordEncoding counts,
                              ExportNotes* notes) {
    thread_local RecordParts parts;
    ExportNotes read;
    ReadStandardParts(text, parts, counts, &read);
    const std::size_t at = out.size();
    try {
        const std::size_t base = kLeaderLength + parts.fields.size() * kEntryLength + 1;
        out.append(parts.leader);
        out.resize(at + base);
        for (std::size_t index = 0; index < parts.fields.size(); ++index) {
            const StandardField& field = parts.fields[index];
            const std::size_t start = out.size();
            // A UTF-8 record says so: leader/09 for MARC 21 (in the parts' leader), 100 $a for UNIMARC.
            if (!parts.marc21 && field.tag == u"100")
                AppendUtf8(out, WithUtf8CharacterSet(std::u16string(field.text)));
            else
                AppendUtf8(out, field.text);
            out += '\x1E';
            const std::size_t length = out.size() - start;
            if (length > kIso2709LongestField)
                throw RecordError("a field is longer than an ISO 2709 field can be");
            if (out.size() - at + 1 > kIso2709LongestRecord)
                throw RecordError("the record is longer than an ISO 2709 record can be");
            char* entry = out.data() + at + kLeaderLength + index * kEntryLength;
            std::copy(field.tag.begin(), field.tag.end(), entry);
            WriteDigits(entry + 3, length, 4);
            WriteDigits(entry + 7, start - at - base, 5);
        }
        out[at + base - 1] = '\x1E';
        out += '\x1D';
        // Its own numbers: those of its UTF-8 bytes.
        WriteDigits(out.data() + at, out.size() - at, 5);
        WriteDigits(out.data() + at + 12, base, 5);
    } catch (...) {
        out.resize(at);  // nothing of a record that cannot be written
        throw;
    }
    if (notes)
        notes->irregular += read.irregular;
}

}  // namespace Decode
