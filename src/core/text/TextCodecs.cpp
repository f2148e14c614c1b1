#include "text/TextCodecs.h"

#include <cstdint>
#include <cstring>

namespace Decode {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

bool IsUnreserved(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'.' || c == u'_' || c == u'~';
}

void AppendPercentByte(std::u16string& out, unsigned byte) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    out += u'%';
    out += kHex[(byte >> 4) & 0xF];
    out += kHex[byte & 0xF];
}

// Appends one code point as UTF-8 bytes through `put`, which takes each byte.
template <typename Put>
void ForEachUtf8Byte(char32_t cp, Put put) {
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Walks text by code point; a valid surrogate pair gives one code point, anything else its unit.
template <typename Visit>
void ForEachCodePoint(std::u16string_view text, Visit visit) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            cp = 0x10000 + ((char32_t{text[i]} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
            ++i;
        }
        visit(cp);
    }
}

void AppendCodePoint(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

}  // namespace

std::u16string UrlEncode(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() * 3);
    ForEachCodePoint(text, [&out](char32_t cp) {
        if (cp < 0x80 && IsUnreserved(static_cast<char16_t>(cp))) {
            out += static_cast<char16_t>(cp);
        } else {
            ForEachUtf8Byte(cp, [&out](char32_t byte) { AppendPercentByte(out, byte); });
        }
    });
    return out;
}

std::u16string BytesToText(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    const auto byteAt = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned lead = byteAt(i);
        std::size_t n = 1;
        char32_t value = lead;
        if (lead >= 0xFC) {
            n = 6, value = lead & 0x01;
        } else if (lead >= 0xF8) {
            n = 5, value = lead & 0x03;
        } else if (lead >= 0xF0) {
            n = 4, value = lead & 0x07;
        } else if (lead >= 0xE0) {
            n = 3, value = lead & 0x0F;
        } else if (lead >= 0xC0) {
            n = 2, value = lead & 0x1F;
        }
        if (i + n > bytes.size()) {
            out += u'?';
            break;
        }
        if (n == 1) {
            if (lead < 0x80) {
                out += static_cast<char16_t>(lead);
            } else {
                // A stray continuation byte: what this one byte is in code page 936 (0x80 is the euro sign).
                out += GbkToText(bytes.substr(i, 1));
            }
        } else {
            for (std::size_t k = 1; k < n; ++k) {
                value = (value << 6) | (byteAt(i + k) & 0x3F);
            }
            if (value > 0x10FFFF) {
                out += kReplacement;
            } else {
                AppendCodePoint(out, value);
            }
        }
        i += n;
    }
    return out;
}

std::u16string DecimalText(long long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::optional<std::size_t> FirstNonUtf8Byte(std::string_view bytes) {
    const auto at = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned lead = at(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length and the bounds of the second byte (RFC 3629, section 4).
        std::size_t n = 0;
        unsigned low = 0x80;
        unsigned high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            n = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            n = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            n = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        if (i + n > bytes.size() || at(i + 1) < low || at(i + 1) > high)
            return i;
        for (std::size_t k = 2; k < n; ++k) {
            if (at(i + k) < 0x80 || at(i + k) > 0xBF)
                return i;
        }
        i += n;
    }
    return std::nullopt;
}

std::string TextToUtf8(std::u16string_view text) {
    std::string out;
    AppendUtf8(out, text);
    return out;
}

void AppendUtf8(std::string& out, std::u16string_view text) {
    // Plain ASCII, most of a record's text, a byte a unit.
    std::size_t ascii = 0;
    while (ascii < text.size() && text[ascii] < 0x80)
        ++ascii;
    std::size_t at = out.size();
    out.resize(at + ascii);
    for (std::size_t i = 0; i < ascii; ++i)
        out[at + i] = static_cast<char>(text[i]);
    if (ascii == text.size())
        return;
    // The rest with room for the longest form (three bytes per unit; a pair's four bytes take two
    // units), written in place and cut back to what was written.
    at = out.size();
    out.resize(at + (text.size() - ascii) * 3);
    char* to = out.data() + at;
    for (std::size_t i = ascii; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            *to++ = static_cast<char>(c);
            continue;
        }
        char32_t cp = c;
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            cp = 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{text[++i]} - 0xDC00);
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            cp = kReplacement;
        }
        ForEachUtf8Byte(cp, [&to](char32_t byte) { *to++ = static_cast<char>(byte); });
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

std::size_t Utf8Length(std::u16string_view text) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80)
            length += 1;
        else if (c < 0x800)
            length += 2;
        else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            length += 4, ++i;
        else
            length += 3;  // a lone surrogate too: U+FFFD
    }
    return length;
}

std::string PackText(std::u16string_view text) {
    std::string out;
    out.resize(text.size() * 3);
    char* to = out.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            *to++ = static_cast<char>(c);
            continue;
        }
        char32_t cp = c;
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            cp = 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{text[++i]} - 0xDC00);
        ForEachUtf8Byte(cp, [&to](char32_t byte) { *to++ = static_cast<char>(byte); });
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    out.shrink_to_fit();
    return out;
}

void AppendUnpacked(std::u16string& out, std::string_view packed) {
    const std::size_t at = out.size();
    out.resize(at + packed.size());  // never more units than bytes
    char16_t* to = out.data() + at;
    const auto byte = [&packed](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(packed[i])); };
    for (std::size_t i = 0; i < packed.size();) {
        // Records are mostly ASCII (leader, directory, tags, codes, numbers): eight bytes at a time.
        while (i + 8 <= packed.size()) {
            std::uint64_t word;
            std::memcpy(&word, packed.data() + i, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            for (std::size_t k = 0; k < 8; ++k)
                to[k] = static_cast<char16_t>(packed[i + k]);
            to += 8;
            i += 8;
        }
        if (i >= packed.size())
            break;
        const char32_t lead = byte(i);
        char32_t cp;
        if (lead < 0x80) {
            cp = lead;
            i += 1;
        } else if (lead < 0xE0 && i + 1 < packed.size()) {
            cp = ((lead & 0x1F) << 6) | (byte(i + 1) & 0x3F);
            i += 2;
        } else if (lead < 0xF0 && i + 2 < packed.size()) {
            cp = ((lead & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
            i += 3;
        } else if (i + 3 < packed.size()) {
            cp = ((lead & 0x07) << 18) | ((byte(i + 1) & 0x3F) << 12) | ((byte(i + 2) & 0x3F) << 6) |
                 (byte(i + 3) & 0x3F);
            i += 4;
        } else {
            cp = kReplacement;  // cut short: not PackText's
            i = packed.size();
        }
        if (cp >= 0x10000) {
            *to++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            *to++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            *to++ = static_cast<char16_t>(cp);
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

std::u16string UnpackText(std::string_view packed) {
    std::u16string out;
    AppendUnpacked(out, packed);
    return out;
}

}  // namespace Decode
