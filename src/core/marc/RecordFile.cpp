#include "marc/RecordFile.h"

#include "libraries/SharedLibrary.h"
#include "libraries/Yaz.h"

#include "marc/RecordLayout.h"

#include "marc/ParsedRecord.h"
#include "marc/RecordComposer.h"
#include "marc/RecordError.h"
#include "text/TextCodecs.h"


#include <algorithm>
#include <cctype>
#include <cstring>

namespace Decode {

std::vector<std::string_view> SplitRecordFile(std::string_view bytes) {
    std::vector<std::string_view> records;
    if (bytes.empty()) {
        return records;
    }
    const char* const end = bytes.data() + bytes.size();
    const auto next = [end](const char* from, char c) {
        const void* at = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return at ? static_cast<const char*>(at) : end;
    };
    const char* from = bytes.data();
    const char* terminator = next(from, '\x1D');
    const char* lineFeed = next(from, '\n');
    while (from < end) {
        if (terminator < from)
            terminator = next(from, '\x1D');
        if (lineFeed < from)
            lineFeed = next(from, '\n');
        const char* last = end;
        if (terminator < lineFeed) {
            last = terminator + 1;  // the terminator belongs to its record
        } else if (lineFeed < end) {
            last = (lineFeed > from && lineFeed[-1] == '\r') ? lineFeed - 1 : lineFeed;
        }
        // Padding holds no record: terminators standing alone (a stray one before the first record),
        // NULs, blanks or the old end-of-file mark after the last one.
        const bool padding = std::all_of(from, last, [](char c) {
            return c == '\x1D' || c == '\x1E' || c == '\0' || c == '\x1A' || c == ' ' || c == '\t' || c == '\r';
        });
        if (last > from && !padding) {
            records.emplace_back(from, static_cast<std::size_t>(last - from));
        }
        const char* stop = std::min(terminator, lineFeed);
        if (stop == end) {
            break;
        }
        from = stop + 1;
    }
    return records;
}

namespace {

// The text with LoC's numeric character references read as the characters they stand for. A MARC-8
// record writes a character beyond MARC-8's repertoire as "&#x" its hexadecimal code point ";" (MARC 21
// Specifications, Character Sets, "Lossless conversion from Unicode to MARC-8": "&#xXXXX;"), so that
// converting it back to Unicode loses nothing. A reference to no character (a surrogate, beyond
// U+10FFFF, a control character a record cannot hold) stays as it is written.
std::u16string WithCharacterReferences(std::u16string text) {
    std::size_t at = text.find(u"&#x");
    if (at == std::u16string::npos)
        return text;
    std::u16string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (; at != std::u16string::npos; at = text.find(u"&#x", at)) {
        std::size_t end = at + 3;
        char32_t value = 0;
        while (end < text.size() && end - at - 3 < 6 && std::isxdigit(text[end] < 0x80 ? static_cast<int>(text[end]) : 0)) {
            const char16_t c = text[end++];
            value = value * 16 + static_cast<char32_t>(c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10);
        }
        const bool character = end > at + 3 && end < text.size() && text[end] == u';' && value <= 0x10FFFF &&
                               (value < 0xD800 || value > 0xDFFF) && value >= 0x20 && (value < 0x7F || value > 0x9F);
        if (!character) {
            at += 3;
            continue;
        }
        out.append(text, from, at - from);
        if (value < 0x10000) {
            out += static_cast<char16_t>(value);
        } else {
            out += static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF));
        }
        at = from = end + 1;
    }
    out.append(text, from);
    return out;
}

// MARC-8 bytes as text, through YAZ's converter (escape sequences, the East Asian character set EACC,
// combining marks put after their base character), starting afresh in the default sets.
std::u16string Marc8ToText(std::string_view bytes) {
    const Libraries::YazCalls* yaz = nullptr;
    try {
        yaz = &Libraries::Yaz();
    } catch (const Libraries::MissingLibrary& e) {
        throw RecordError(std::string("MARC-8 cannot be read without YAZ: ") + e.what());
    }
    const yaz_iconv_t converter = yaz->yaz_iconv_open("UTF-8", "MARC8");
    if (!converter)
        throw RecordError("YAZ has no MARC-8 converter");
    std::string utf8(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* out = utf8.data();
    std::size_t outLeft = utf8.size();
    while (inLeft > 0) {
        if (yaz->yaz_iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
            break;
        if (yaz->yaz_iconv_error(converter) == YAZ_ICONV_E2BIG || inLeft == 0)
            break;
        // A byte MARC-8 does not define: a replacement character, and on.
        if (outLeft >= 3) {
            std::memcpy(out, "\xEF\xBF\xBD", 3);
            out += 3;
            outLeft -= 3;
        }
        ++in;
        --inLeft;
    }
    yaz->yaz_iconv(converter, nullptr, nullptr, &out, &outLeft);  // what the converter still holds
    yaz->yaz_iconv_close(converter);
    utf8.resize(utf8.size() - outLeft);
    return WithCharacterReferences(BytesToText(utf8));
}

std::size_t Digits(std::string_view bytes, std::size_t at, std::size_t width) {
    std::size_t value = 0;
    for (std::size_t k = at; k < at + width; ++k) {
        if (k >= bytes.size() || bytes[k] < '0' || bytes[k] > '9')
            throw RecordError("a directory number is not a number");
        value = value * 10 + static_cast<std::size_t>(bytes[k] - '0');
    }
    return value;
}

// A MARC-8 record as a record string counted in UTF-8: its fields by its own directory, each converted.
std::u16string Marc8RecordText(std::string_view bytes) {
    const std::size_t directoryEnd = bytes.find('\x1E');
    if (directoryEnd == std::string_view::npos || directoryEnd < kLeaderLength ||
        (directoryEnd - kLeaderLength) % kEntryLength != 0)
        throw RecordError("no field terminator after the 24-character leader");
    std::vector<RecordField> fields;
    for (std::size_t entry = kLeaderLength; entry < directoryEnd; entry += kEntryLength) {
        const std::size_t length = Digits(bytes, entry + 3, 4);
        const std::size_t start = Digits(bytes, entry + 7, 5);
        std::string_view field = bytes.substr(std::min(directoryEnd + 1 + start, bytes.size()), length);
        while (!field.empty() && (field.back() == '\x1E' || field.back() == '\x1D'))
            field.remove_suffix(1);
        // Each subfield is converted on its own, as YAZ reads MARC-8 records: a delimiter inside a
        // multibyte (EACC) stretch would otherwise be taken for part of a character.
        std::u16string text;
        std::size_t from = 0;
        for (std::size_t at = field.find('\x1F'); from <= field.size(); at = field.find('\x1F', from)) {
            const std::size_t end = std::min(at, field.size());
            std::string_view piece = field.substr(from, end - from);
            if (from > 0 && !piece.empty()) {
                text += static_cast<char16_t>(static_cast<unsigned char>(piece.front()));  // the code
                piece.remove_prefix(1);
            }
            text += Marc8ToText(piece);
            if (end == field.size())
                break;
            text += kSubfieldDelimiter;
            from = end + 1;
        }
        fields.push_back({BytesToText(bytes.substr(entry, 3)), text});
    }
    std::u16string leader = BytesToText(bytes.substr(0, kLeaderLength));
    leader[9] = u'a';
    return ComposeRecord(leader, fields, RecordEncoding::Utf8);
}

}  // namespace

namespace {

// Past 99,999 bytes a record's numbers cannot say where its fields are: whatever they point at is not the
// record's, so it is not read (not taken for a record without a title).
void RefuseTooLong(std::string_view recordBytes) {
    if (recordBytes.size() > Iso2709::kLongestRecord)
        throw RecordError("it is " + std::to_string(recordBytes.size()) +
                          " bytes long, more than the 99999 an ISO 2709 record's numbers can count");
}

}  // namespace

std::u16string RecordFileText(std::string_view recordBytes, FileEncoding encoding) {
    RefuseTooLong(recordBytes);
    switch (encoding) {
        case FileEncoding::Gbk:
            return GbkToText(recordBytes);
        case FileEncoding::Marc8:
            if (recordBytes.size() > 9 && recordBytes[9] != 'a')
                return Marc8RecordText(recordBytes);
            break;  // a record in Unicode among MARC-8 ones
        case FileEncoding::Utf8:
            break;
    }
    return BytesToText(recordBytes);
}

Iso2709::Record RecordOfFile(std::string_view recordBytes, FileEncoding encoding) {
    RefuseTooLong(recordBytes);
    // Held as they are when they are whole characters of their encoding (the record tells, once).
    const bool unicode = encoding == FileEncoding::Utf8 || (recordBytes.size() > 9 && recordBytes[9] == 'a');
    if (encoding == FileEncoding::Gbk || unicode) {
        Iso2709::Record record(std::string(recordBytes), encoding == FileEncoding::Gbk ? RecordEncoding::Gbk : RecordEncoding::Utf8);
        if (record.WholeCharacters())
            return record;
    }
    return Iso2709::Record::OfText(RecordFileText(recordBytes, encoding), CountsOf(encoding));
}

}  // namespace Decode
