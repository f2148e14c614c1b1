// Code page 936 (GBK as Windows defines it) through ICU's "windows-936" converter, the one place where
// the program turns text into GBK bytes and back.
//
// Records are converted many times (a whole record to find field offsets, then each field back), so the
// common case runs on two tables that are filled from the converter once: every double-byte sequence
// and every single byte it decodes, and the bytes of every BMP character it encodes. Whatever the tables
// do not answer for certain (a byte sequence code page 936 does not define, a character it cannot hold,
// a surrogate) sends the rest of the text to the converter itself, so results are always the converter's.

#include "text/TextCodecs.h"

#include "text/Composing.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/unistr.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Decode {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

// ICU's own substitute callback writes U+001A for some single bytes, a control character in a record;
// every byte sequence that code page 936 does not define becomes U+FFFD instead.
void ToUnicodeReplacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* err) {
    if (reason > UCNV_IRREGULAR) {
        return;  // reset, close and clone write nothing
    }
    *err = U_ZERO_ERROR;
    const UChar replacement = kReplacement;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

// ICU's own substitute callback writes nothing for the default-ignorable characters (U+200B, U+200E,
// U+FEFF, U+00AD and the rest of that property), which would shift every byte offset after one: every
// character that code page 936 cannot hold, a surrogate pair as one, becomes exactly one "?".
void FromUnicodeQuestionMark(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32,
                             UConverterCallbackReason reason, UErrorCode* err) {
    if (reason > UCNV_IRREGULAR) {
        return;  // reset, close and clone write nothing
    }
    *err = U_ZERO_ERROR;
    ucnv_cbFromUWriteBytes(args, "?", 1, 0, err);
}

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

void ThrowIfFailed(UErrorCode err, const char* what) {
    if (U_FAILURE(err)) {
        throw std::runtime_error(std::string(what) + ": " + u_errorName(err));
    }
}

ConverterPtr OpenConverter() {
    UErrorCode err = U_ZERO_ERROR;
    ConverterPtr conv(ucnv_open("windows-936", &err));
    ThrowIfFailed(err, "ICU has no converter for code page 936");
    ucnv_setSubstChars(conv.get(), "?", 1, &err);
    ucnv_setToUCallBack(conv.get(), ToUnicodeReplacement, nullptr, nullptr, nullptr, &err);
    ucnv_setFromUCallBack(conv.get(), FromUnicodeQuestionMark, nullptr, nullptr, nullptr, &err);
    ThrowIfFailed(err, "cannot set up the code page 936 converter");
    return conv;
}

// The converter of this thread (a converter holds state, so threads do not share one).
UConverter* Converter() {
    thread_local ConverterPtr conv = OpenConverter();
    ucnv_reset(conv.get());
    return conv.get();
}

// ICU counts lengths in 32-bit numbers.
void CheckLength(std::size_t length) {
    if (length > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("too long for the code page 936 converter: " + std::to_string(length));
}

std::u16string ConverterToText(std::string_view bytes) {
    CheckLength(bytes.size());
    // Code page 936 gives at most one UTF-16 unit per byte.
    std::u16string out(bytes.size(), u'\0');
    UErrorCode err = U_ZERO_ERROR;
    const int32_t written = ucnv_toUChars(Converter(), out.data(), static_cast<int32_t>(out.size()),
                                          bytes.data(), static_cast<int32_t>(bytes.size()), &err);
    ThrowIfFailed(err, "code page 936 conversion failed");
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::string ConverterToGbk(std::u16string_view text) {
    CheckLength(text.size() * 2);
    // At most two bytes per UTF-16 unit ("?" for a whole surrogate pair).
    std::string out(text.size() * 2, '\0');
    UErrorCode err = U_ZERO_ERROR;
    const int32_t written = ucnv_fromUChars(Converter(), out.data(), static_cast<int32_t>(out.size()),
                                            text.data(), static_cast<int32_t>(text.size()), &err);
    ThrowIfFailed(err, "code page 936 conversion failed");
    out.resize(static_cast<std::size_t>(written));
    return out;
}

constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLastLead = 0xFE;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFE;
constexpr unsigned kTrailCount = kLastTrail - kFirstTrail + 1;
// A BMP character code page 936 cannot hold: it is written as "?" (no lead byte is 0xFF).
constexpr std::uint16_t kCannotHold = 0xFFFF;

// What the converter makes of every single byte and every double-byte sequence, and the bytes of every
// BMP character. A zero entry means "ask the converter".
class Tables {
  public:
    Tables() : pairs_((kLastLead - kFirstLead + 1) * kTrailCount, 0), bytes_(0x10000, 0) {
        for (unsigned b = 0; b < 0x100; ++b) {
            // A byte followed by a blank decodes to two units only when it stands alone as a character.
            const char in[2] = {static_cast<char>(b), ' '};
            const std::u16string out = ConverterToText(std::string_view(in, 2));
            if (out.size() == 2 && out[1] == u' ' && out[0] != kReplacement) {
                single_[b] = out[0];
            }
        }
        for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
            for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
                const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const std::u16string out = ConverterToText(std::string_view(in, 2));
                if (out.size() == 1 && out[0] != kReplacement && out[0] != 0) {
                    pairs_[PairIndex(lead, trail)] = out[0];
                }
            }
        }
        // Encode every BMP character but the surrogates in one call; the offsets tell which character
        // each byte came from. Bytes that are "?" for a character other than "?" mean "cannot hold".
        std::u16string all;
        for (unsigned u = 0x80; u < 0x10000; ++u) {
            if (u < 0xD800 || u > 0xDFFF) {
                all.push_back(static_cast<char16_t>(u));
            }
        }
        std::vector<char> out(all.size() * 2);
        std::vector<int32_t> offsets(out.size());
        char* target = out.data();
        const UChar* source = all.data();
        UErrorCode err = U_ZERO_ERROR;
        ucnv_fromUnicode(Converter(), &target, out.data() + out.size(), &source, all.data() + all.size(),
                         offsets.data(), true, &err);
        ThrowIfFailed(err, "code page 936 conversion failed");
        const std::size_t written = static_cast<std::size_t>(target - out.data());
        for (std::size_t i = 0; i < written;) {
            std::size_t n = 1;
            while (i + n < written && offsets[i + n] == offsets[i]) {
                ++n;
            }
            const char16_t unit = all[static_cast<std::size_t>(offsets[i])];
            const auto first = static_cast<unsigned char>(out[i]);
            if (n == 2) {
                bytes_[unit] =
                    static_cast<std::uint16_t>(first << 8 | static_cast<unsigned char>(out[i + 1]));
            } else if (n == 1 && first != '?') {
                bytes_[unit] = first;  // a single byte: the euro sign 0x80
            } else if (n == 1) {
                bytes_[unit] = kCannotHold;
            }
            i += n;
        }
        // Which characters come back as themselves from their bytes (a character the converter writes
        // as another one's bytes does not).
        for (unsigned u = 0x80; u < 0x10000; ++u) {
            const std::uint16_t b = bytes_[u];
            if (b == 0 || b == kCannotHold) {
                continue;
            }
            const char16_t back = b > 0xFF ? Pair(b >> 8, b & 0xFF) : Single(b);
            exact_[u] = back == u;
        }
    }

    char16_t Single(unsigned byte) const { return single_[byte]; }
    char16_t Pair(unsigned lead, unsigned trail) const {
        if (trail < kFirstTrail || trail > kLastTrail) {
            return 0;
        }
        return pairs_[PairIndex(lead, trail)];
    }
    std::uint16_t Bytes(char16_t unit) const { return bytes_[unit]; }
    // Whether the bytes of this non-ASCII character read back as the character itself.
    bool Exact(char16_t unit) const { return exact_[unit]; }

  private:
    static std::size_t PairIndex(unsigned lead, unsigned trail) {
        return (lead - kFirstLead) * kTrailCount + (trail - kFirstTrail);
    }

    std::array<char16_t, 0x100> single_{};
    std::vector<char16_t> pairs_;
    std::vector<std::uint16_t> bytes_;
    std::bitset<0x10000> exact_;
};

const Tables& TheTables() {
    static const Tables tables;
    return tables;
}

// Copies the ASCII run that starts at `from` and returns where it ends. Records are mostly ASCII (leader,
// directory, tags, codes, numbers), so this is the common path: it tests eight bytes or four units at once.
template <typename From, typename To>
std::size_t CopyAsciiRun(const From* in, std::size_t from, std::size_t size, To* out) {
    constexpr std::size_t kBlock = 8 / sizeof(From);
    constexpr std::uint64_t kHighBits = sizeof(From) == 1 ? 0x8080808080808080ULL : 0xFF80FF80FF80FF80ULL;
    std::size_t i = from;
    while (i + kBlock <= size) {
        std::uint64_t word;
        std::memcpy(&word, in + i, sizeof word);
        if (word & kHighBits) {
            break;
        }
        for (std::size_t k = 0; k < kBlock; ++k) {
            out[i + k - from] = static_cast<To>(in[i + k]);
        }
        i += kBlock;
    }
    while (i < size && static_cast<unsigned>(in[i]) < 0x80) {
        out[i - from] = static_cast<To>(in[i]);
        ++i;
    }
    return i;
}

}  // namespace

std::u16string GbkToText(std::string_view bytes) {
    const Tables& tables = TheTables();
    std::u16string out(bytes.size(), u'\0');
    std::size_t written = 0;
    std::size_t i = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    while (i < bytes.size()) {
        const std::size_t end = CopyAsciiRun(in, i, bytes.size(), out.data() + written);
        written += end - i;
        i = end;
        if (i == bytes.size()) {
            break;
        }
        // A run of characters beyond ASCII (Chinese text, mostly), one after the other.
        do {
            const unsigned b = in[i];
            char16_t unit = tables.Single(b);
            std::size_t n = 1;
            if (unit == 0 && b >= kFirstLead && b <= kLastLead && i + 1 < bytes.size()) {
                unit = tables.Pair(b, in[i + 1]);
                n = 2;
            }
            if (unit == 0) {
                // Not a character the tables know for certain: the converter reads the rest.
                const std::u16string rest = ConverterToText(bytes.substr(i));
                out.resize(written);
                return out + rest;
            }
            out[written++] = unit;
            i += n;
        } while (i < bytes.size() && in[i] >= 0x80);
    }
    out.resize(written);
    return out;
}

std::string TextToGbk(std::u16string_view text) {
    std::string out;
    AppendGbk(out, text);
    return out;
}

bool AppendOutputGbk(std::string& out, std::u16string_view text) {
    if (NeedsComposing(text)) {
        // What GBK holds only composed (or not at all) is written as ComposedForGbk gives it; such text
        // does not read back as itself. (A mark that composes with nothing stays, and becomes "?".)
        AppendGbk(out, ComposedForGbk(text));
        return false;
    }
    return AppendGbk(out, text);
}

std::string OutputGbk(std::u16string_view text) {
    std::string out;
    AppendOutputGbk(out, text);
    return out;
}

bool WholeCharacters(std::string_view bytes) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = at + bytes.size();
    while (at < end) {
        // Runs of ASCII (tags, numbers, Latin text) eight bytes at a time.
        while (end - at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            if ((word & 0x8080808080808080ULL) != 0)
                break;
            at += 8;
        }
        if (at == end)
            break;
        const unsigned char b = *at;
        if (b <= 0x80) {
            ++at;  // ASCII, or the euro sign's one byte
            continue;
        }
        if (b == 0xFF || at + 1 == end)
            return false;
        const unsigned char trail = at[1];
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF)
            return false;
        at += 2;
    }
    return true;
}

bool AppendGbk(std::string& out, std::u16string_view text) {
    const Tables& tables = TheTables();
    // Room for two bytes per unit, written in place and cut back to what was written.
    const std::size_t at = out.size();
    out.resize(at + text.size() * 2);
    char* to = out.data() + at;
    bool exact = true;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = CopyAsciiRun(text.data(), i, text.size(), to);
        to += end - i;
        i = end;
        // A run of characters beyond ASCII (Chinese text, mostly), one after the other.
        for (; i < text.size() && text[i] >= 0x80; ++i) {
            const char16_t c = text[i];
            const std::uint16_t bytes = tables.Bytes(c);
            if (bytes == 0) {
                // A surrogate or a character code page 936 cannot hold: the converter writes the rest.
                out.resize(static_cast<std::size_t>(to - out.data()));
                out += ConverterToGbk(text.substr(i));
                return false;
            }
            if (bytes == kCannotHold) {
                *to++ = '?';
                exact = false;
                continue;
            }
            exact = exact && tables.Exact(c);
            if (bytes > 0xFF) {
                *to++ = static_cast<char>(bytes >> 8);
            }
            *to++ = static_cast<char>(bytes & 0xFF);
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return exact;
}

namespace {

// The character whose bytes begin at `i` (not ASCII) when ExactGbkLength holds it at exactly these bytes
// (its own bytes, nothing to change), with how many bytes it takes in `n`; 0 otherwise. Never a
// surrogate: the tables map to whole characters of the BMP.
char16_t ExactUnitAt(const Tables& tables, const unsigned char* in, std::size_t i, std::size_t size, std::size_t& n) {
    const unsigned b = in[i];
    char16_t unit = tables.Single(b);
    n = 1;
    if (unit == 0 && b >= kFirstLead && b <= kLastLead && i + 1 < size) {
        unit = tables.Pair(b, in[i + 1]);
        n = 2;
    }
    const std::uint16_t back = unit == 0 ? 0 : tables.Bytes(unit);
    if (back == 0 || back == kCannotHold || !tables.Exact(unit) || (back > 0xFF ? 2u : 1u) != n ||
        IsNonSorting(unit) || CombiningMark(unit) || GbkStandIn(unit) || (unit >= 0xD800 && unit < 0xE000))
        return 0;
    return unit;
}

}  // namespace

namespace {

// Appends the text of code page 936 bytes when every character is held at exactly its bytes (ASCII runs
// copied as they are, each other character given to `put`, which writes it at `to` and moves on), with
// room for `perByte` units a byte; false, with nothing appended, otherwise.
template <typename String, typename Put>
bool AppendExactUnits(String& out, std::string_view bytes, std::size_t perByte, Put put) {
    const Tables& tables = TheTables();
    const std::size_t at = out.size();
    out.resize(at + bytes.size() * perByte);
    auto* to = out.data() + at;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t end = CopyAsciiRun(in, i, bytes.size(), to);
        to += end - i;
        i = end;
        while (i < bytes.size() && in[i] >= 0x80) {
            std::size_t n = 0;
            const char16_t unit = ExactUnitAt(tables, in, i, bytes.size(), n);
            if (unit == 0) {
                out.resize(at);
                return false;
            }
            put(to, unit);
            i += n;
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return true;
}

}  // namespace

bool AppendExactGbkText(std::u16string& out, std::string_view bytes) {
    return AppendExactUnits(out, bytes, 1, [](char16_t*& to, char16_t unit) { *to++ = unit; });
}

bool AppendExactGbkAsUtf8(std::string& out, std::string_view bytes) {
    // Room for three bytes a byte (the euro sign's one byte is three in UTF-8), cut back to what was written.
    return AppendExactUnits(out, bytes, 3, [](char*& to, char16_t unit) {
        if (unit < 0x800) {
            *to++ = static_cast<char>(0xC0 | (unit >> 6));
        } else {
            *to++ = static_cast<char>(0xE0 | (unit >> 12));
            *to++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        }
        *to++ = static_cast<char>(0x80 | (unit & 0x3F));
    });
}

std::optional<std::size_t> ExactGbkLength(std::u16string_view text) {
    const Tables& tables = TheTables();
    std::size_t length = 0;
    for (const char16_t c : text) {
        if (c < 0x80) {
            ++length;
            continue;
        }
        const std::uint16_t bytes = tables.Bytes(c);
        if (bytes == 0 || bytes == kCannotHold || !tables.Exact(c) || IsNonSorting(c) || CombiningMark(c) || GbkStandIn(c))
            return std::nullopt;
        length += bytes > 0xFF ? 2 : 1;
    }
    return length;
}

}  // namespace Decode
