#include "text/TextFileEncoding.h"

#include "text/TextCodecs.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

namespace Decode {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr std::size_t kHeadBytes = 64 * 1024;
constexpr std::size_t kSampleBytes = 64 * 1024;

// ICU's charset detector's confidence (0 to 100) in each of the named charsets, over `bytes`.
struct Confidences {
    int utf8 = 0;
    int gb18030 = 0;
    int utf16le = 0;
    int utf16be = 0;
};

Confidences Detect(std::string_view bytes) {
    Confidences found;
    UErrorCode err = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, void (*)(UCharsetDetector*)> detector(ucsdet_open(&err),
                                                                                  ucsdet_close);
    if (U_FAILURE(err))
        return found;
    ucsdet_setText(detector.get(), bytes.data(),
                   static_cast<int32_t>(std::min<std::size_t>(bytes.size(), kHeadBytes)), &err);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &err);
    if (U_FAILURE(err))
        return found;
    for (int32_t i = 0; i < count; ++i) {
        UErrorCode nameErr = U_ZERO_ERROR;
        const std::string_view name = ucsdet_getName(matches[i], &nameErr);
        const int confidence = ucsdet_getConfidence(matches[i], &nameErr);
        if (U_FAILURE(nameErr))
            continue;
        int* slot = name == "UTF-8"      ? &found.utf8
                    : name == "GB18030"  ? &found.gb18030
                    : name == "UTF-16LE" ? &found.utf16le
                    : name == "UTF-16BE" ? &found.utf16be
                                         : nullptr;
        if (slot)
            *slot = std::max(*slot, confidence);
    }
    return found;
}

bool IsAsciiLetter(UChar32 c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Characters of the Chinese, Japanese and Korean writing that a Chinese list's notes are made of.
bool IsCjk(UChar32 c) {
    UErrorCode err = U_ZERO_ERROR;
    switch (uscript_getScript(c, &err)) {
        case USCRIPT_HAN:
        case USCRIPT_HIRAGANA:
        case USCRIPT_KATAKANA:
        case USCRIPT_BOPOMOFO:
        case USCRIPT_HANGUL:
            return true;
        default:
            break;
    }
    switch (ublock_getCode(c)) {
        case UBLOCK_CJK_SYMBOLS_AND_PUNCTUATION:
        case UBLOCK_HALFWIDTH_AND_FULLWIDTH_FORMS:
        case UBLOCK_CJK_COMPATIBILITY_FORMS:
        case UBLOCK_VERTICAL_FORMS:
            return true;
        default:
            return false;
    }
}

UScriptCode ScriptOf(UChar32 c) {
    UErrorCode err = U_ZERO_ERROR;
    return uscript_getScript(c, &err);
}

// How well a reading's characters beyond ASCII sit where text puts them: one point for each that fits
// (CJK writing that does not stand inside a word of Latin letters; a letter beside a letter of its own
// script), one off for each that does not (a control, an unassigned or private character, a replacement
// character, a letter alone among others), nothing for the rest (punctuation, symbols).
struct Fitness {
    long score = 0;       // fitting characters less misfits
    long characters = 0;  // characters beyond ASCII that were judged (punctuation and symbols are not)
};

Fitness Fit(std::u16string_view text) {
    // The character at `i`, a surrogate pair as one; `i` moves past it.
    const auto next = [&text](std::size_t& i) -> UChar32 {
        const char16_t unit = text[i++];
        if (U16_IS_LEAD(unit) && i < text.size() && U16_IS_TRAIL(text[i]))
            return U16_GET_SUPPLEMENTARY(unit, text[i++]);
        return unit;
    };
    Fitness fit;
    long& score = fit.score;
    UChar32 before = 0;
    for (std::size_t i = 0; i < text.size();) {
        const UChar32 c = next(i);
        std::size_t j = i;
        const UChar32 after = i < text.size() ? next(j) : 0;
        if (c >= 0x80) {
            const long scoreBefore = score;
            const auto type = static_cast<UCharCategory>(u_charType(c));
            if (c == 0xFFFD || type == U_CONTROL_CHAR || type == U_UNASSIGNED || type == U_PRIVATE_USE_CHAR ||
                type == U_SURROGATE) {
                --score;
            } else if (IsCjk(c)) {
                score += IsAsciiLetter(before) && IsAsciiLetter(after) ? -1 : 1;
            } else if (u_isalpha(c)) {
                const UScriptCode script = ScriptOf(c);
                const bool kin = (u_isalpha(before) && ScriptOf(before) == script) ||
                                 (u_isalpha(after) && ScriptOf(after) == script);
                score += kin ? 1 : -1;
            }
            fit.characters += score != scoreBefore ? 1 : 0;
        }
        before = c;
    }
    return fit;
}

// The ICU converter of this thread for `name` (a converter holds state, so threads do not share one).
UConverter* ConverterFor(const char* name) {
    struct Closer {
        void operator()(UConverter* c) const { ucnv_close(c); }
    };
    thread_local std::unique_ptr<UConverter, Closer> utf8;
    thread_local std::unique_ptr<UConverter, Closer> gb18030;
    std::unique_ptr<UConverter, Closer>& slot = std::string_view(name) == "UTF-8" ? utf8 : gb18030;
    if (!slot) {
        UErrorCode err = U_ZERO_ERROR;
        slot.reset(ucnv_open(name, &err));
        if (U_FAILURE(err)) {
            slot.reset();
            throw std::runtime_error(std::string("ICU has no converter ") + name);
        }
    }
    ucnv_reset(slot.get());
    return slot.get();
}

std::u16string DecodeWith(const char* converterName, std::string_view bytes) {
    if (bytes.size() >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("text too long to decode");
    UErrorCode err = U_ZERO_ERROR;
    std::u16string out(bytes.size() + 1, u'\0');  // at most one unit per byte in these encodings
    const int32_t written = ucnv_toUChars(ConverterFor(converterName), out.data(),
                                          static_cast<int32_t>(out.size()), bytes.data(),
                                          static_cast<int32_t>(bytes.size()), &err);
    if (U_FAILURE(err))
        throw std::runtime_error(std::string("cannot decode ") + converterName);
    out.resize(static_cast<std::size_t>(written));
    return out;
}

}  // namespace

TextEncodingSniffer::TextEncodingSniffer() {
    head_.reserve(kHeadBytes);
}

void TextEncodingSniffer::Feed(std::string_view piece) {
    if (head_.size() < kHeadBytes)
        head_.append(piece.substr(0, kHeadBytes - head_.size()));
    bytes_ += piece.size();
    FeedByteForms(piece);
    KeepSample(piece);
}

void TextEncodingSniffer::FeedByteForms(std::string_view piece) {
    for (const char byte : piece) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1B) {
            ++controls_;
            nuls_ += b == 0 ? 1 : 0;
        }
        if (b >= 0x80)
            beyondAscii_ = true;

        // UTF-8: the lead byte's pattern, no overlong form, no surrogate, nothing past U+10FFFF.
        if (utf8Valid_) {
            if (utf8Pending_ > 0) {
                if (b < utf8Low_ || b > utf8High_) {
                    utf8Valid_ = false;
                } else {
                    --utf8Pending_;
                    utf8Low_ = 0x80;
                    utf8High_ = 0xBF;
                }
            } else if (b >= 0x80) {
                utf8Low_ = 0x80;
                utf8High_ = 0xBF;
                if (b >= 0xC2 && b <= 0xDF) {
                    utf8Pending_ = 1;
                } else if (b >= 0xE0 && b <= 0xEF) {
                    utf8Pending_ = 2;
                    utf8Low_ = b == 0xE0 ? 0xA0 : 0x80;
                    utf8High_ = b == 0xED ? 0x9F : 0xBF;
                } else if (b >= 0xF0 && b <= 0xF4) {
                    utf8Pending_ = 3;
                    utf8Low_ = b == 0xF0 ? 0x90 : 0x80;
                    utf8High_ = b == 0xF4 ? 0x8F : 0xBF;
                } else {
                    utf8Valid_ = false;
                }
            }
        }

        // GBK: a lead byte 81-FE and a trail byte 40-7E or 80-FE; GB 18030 adds lead, 30-39, 81-FE, 30-39.
        // Code page 936's single byte 80 (the euro sign) stands alone.
        if (gbValid_) {
            switch (gbState_) {
                case 0:
                    if (b >= 0x81 && b <= 0xFE)
                        gbState_ = 1;
                    else if (b == 0xFF)
                        gbValid_ = false;
                    break;
                case 1:
                    if (b >= 0x30 && b <= 0x39) {
                        gbState_ = 2;
                    } else if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE)) {
                        gbState_ = 0;
                    } else {
                        gbValid_ = false;
                    }
                    break;
                case 2:
                    if (b >= 0x81 && b <= 0xFE)
                        gbState_ = 3;
                    else
                        gbValid_ = false;
                    break;
                default:
                    if (b >= 0x30 && b <= 0x39) {
                        gbState_ = 0;
                        gbFourByte_ = true;
                    } else {
                        gbValid_ = false;
                    }
                    break;
            }
        }
    }
}

void TextEncodingSniffer::KeepSample(std::string_view piece) {
    // Whole lines that hold bytes beyond ASCII: the ones the two readings disagree on.
    while (!piece.empty() && sample_.size() < kSampleBytes) {
        const std::size_t end = piece.find('\n');
        const std::string_view part = piece.substr(0, end);
        if (line_.size() < kSampleBytes)
            line_.append(part.substr(0, kSampleBytes - line_.size()));
        lineBeyondAscii_ = lineBeyondAscii_ || std::any_of(part.begin(), part.end(), [](char c) {
                               return static_cast<unsigned char>(c) >= 0x80;
                           });
        if (end == std::string_view::npos)
            return;
        if (lineBeyondAscii_ && sample_.size() + line_.size() <= kSampleBytes)
            sample_ += line_ + '\n';
        line_.clear();
        lineBeyondAscii_ = false;
        piece.remove_prefix(end + 1);
    }
}

std::size_t TextEncodingSniffer::MarkLength() const {
    const std::string_view head = head_;
    if (head.starts_with(kUtf8Mark))
        return kUtf8Mark.size();
    if (head.starts_with(kUtf16LeMark) || head.starts_with(kUtf16BeMark))
        return 2;
    return 0;
}

TextEncoding TextEncodingSniffer::Decide() const {
    const std::string_view head = head_;
    // A file of control bytes is no text, whatever its first three bytes say (in UTF-16 every other byte
    // of Latin text is a NUL, so the marks of UTF-16 are taken at their word).
    const bool controlBytes = controls_ >= 2 && controls_ * 20 > bytes_;
    if (head.starts_with(kUtf8Mark))
        return controlBytes ? TextEncoding::NotText : TextEncoding::Utf8;
    if (head.starts_with(kUtf16LeMark))
        return TextEncoding::Utf16Le;
    if (head.starts_with(kUtf16BeMark))
        return TextEncoding::Utf16Be;
    if (nuls_ > 0) {
        const Confidences detected = Detect(head);
        if (detected.utf16le >= 50 || detected.utf16be >= 50)
            return detected.utf16le >= detected.utf16be ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
    }
    if (controlBytes)
        return TextEncoding::NotText;
    const bool gbComplete = gbValid_ && gbState_ == 0;
    const bool utf8Complete = utf8Valid_ && utf8Pending_ == 0;
    const TextEncoding gb = gbFourByte_ ? TextEncoding::Gb18030 : TextEncoding::Gbk;
    if (!beyondAscii_ || !utf8Complete)
        return gb;
    if (!gbComplete)
        return TextEncoding::Utf8;

    // Well-formed both ways: the reading that fits text better, then ICU's detector.
    std::string sample = sample_;
    if (sample.empty() || (!line_.empty() && lineBeyondAscii_ && sample.size() + line_.size() <= kSampleBytes))
        sample += line_;
    // Compared as shares of the characters beyond ASCII: the GBK reading of UTF-8 has more of them.
    const Fitness utf8Fit = Fit(DecodeText(sample, TextEncoding::Utf8));
    const Fitness gbFit = Fit(DecodeText(sample, gb));
    const long utf8Share = utf8Fit.score * gbFit.characters;
    const long gbShare = gbFit.score * utf8Fit.characters;
    if (utf8Share != gbShare)
        return utf8Share > gbShare ? TextEncoding::Utf8 : gb;
    const Confidences detected = Detect(sample);
    return detected.gb18030 > detected.utf8 ? gb : TextEncoding::Utf8;
}

std::u16string DecodeText(std::string_view bytes, TextEncoding encoding) {
    const bool utf16 = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
    if (!utf16 && std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::u16string(bytes.begin(), bytes.end());  // ASCII reads the same in each
    switch (encoding) {
        case TextEncoding::Utf8:
            return DecodeWith("UTF-8", bytes);
        case TextEncoding::Gb18030:
            return DecodeWith("GB18030", bytes);
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be: {
            std::u16string out(bytes.size() / 2, u'\0');
            const bool little = encoding == TextEncoding::Utf16Le;
            for (std::size_t i = 0; i < out.size(); ++i) {
                const auto first = static_cast<unsigned char>(bytes[2 * i]);
                const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
                out[i] = static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second);
            }
            if (bytes.size() % 2 != 0)
                out += u'\uFFFD';
            return out;
        }
        case TextEncoding::Gbk:
        case TextEncoding::NotText:
            break;
    }
    return GbkToText(bytes);
}

}  // namespace Decode
