#include "Decode.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <optional>
#include <string>
#include <utility>

namespace {

using TestRecords::Utf8;

std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty())
            out += ' ';
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

struct EncodeCase {
    const char* name;
    std::u16string text;
    std::u16string encoded;
};

TEST(UrlEncode, EncodesEachCharacterAsPercentEscapedUtf8) {
    const EncodeCase cases[] = {
        {"ChineseCharacterThreeBytes", u"中", u"%E4%B8%AD"},
        {"LatinTwoBytes", u"é", u"%C3%A9"},
        {"ThaiAboveU07FFThreeBytes", u"\u0E15", u"%E0%B8%95"},
        {"FullWidthX", u"Ｘ", u"%EF%BC%B8"},
        {"InnerSpace", u"ISBN 7-5", u"ISBN%207-5"},
        {"UnreservedUnchanged", u"abc-._~XYZ019", u"abc-._~XYZ019"},
        {"Empty", u"", u""},
        {"QueryCharactersEscaped", u"a&b=c?d%e+f/g", u"a%26b%3Dc%3Fd%25e%2Bf%2Fg"},
        {"ControlCharacter", u"\x1E", u"%1E"},
        {"SurrogatePairAsOneFourByteCharacter", u"\U0001F600", u"%F0%9F%98%80"},
        {"LoneSurrogateAsItsUnit", std::u16string(1, u'\xD800'), u"%ED%A0%80"},
    };
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(Decode::UrlEncode(c.text), c.encoded) << c.name;
    }
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u16string text;
};

TEST(BytesToText, DecodesUtf8WithoutValidatingContinuationBytes) {
    const DecodeCase cases[] = {
        {"Ascii", "\x6F\x6B", u"ok"},
        {"ThreeBytes", "\xE4\xB8\xAD", u"中"},
        {"TwoBytes", "\xC3\xA9", u"é"},
        {"CutOffSequenceEndsTextWithQuestionMark", "\x41\xE4\xB8", u"A?"},
        {"AsciiBytesConsumedAsContinuationBytes", "\xE4\x41\x42", u"\u4042"},
        {"FourBytesGiveSurrogatePair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"Empty", "", u""},
        {"StrayContinuationByteIsCodePage936EuroSign", "a\x80z", u"a€z"},
        {"StrayIncompleteLeadByteIsReplacement", "a\x81z", u"a\uFFFDz"},
        {"OverlongFormAccepted", std::string("\xC0\x80", 2), std::u16string(1, u'\0')},
        {"ValueBeyondUnicodeIsReplacementAndRestKept", "\xF8\x88\x80\x80\x80ok", u"\uFFFDok"},
        {"CutOffSixByteFormEndsText", "ok\xFC\x80\x80", u"ok?"},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(Decode::BytesToText(c.bytes), c.text)
            << c.name << ": " << Utf8(Decode::BytesToText(c.bytes));
    }
}

struct GbkCase {
    const char* name;
    std::u16string text;
    std::string bytes;
};

// The bytes in which code page 936 differs from plain GBK, and the usual ones.
TEST(CodePage936, ConvertsBothWaysAsWindowsCodePage936) {
    const GbkCase cases[] = {
        {"EuroSignIsSingleByte80", u"€", "\x80"},
        {"ChineseCharacterTwoBytes", u"中", "\xD6\xD0"},
        {"MiddleDotIsA1A4", u"\u00B7", "\xA1\xA4"},
        {"EmDashIsA1AA", u"\u2014", "\xA1\xAA"},
        {"FullWidthYenSign", u"\uFFE5", "\xA3\xA4"},
        {"ByteFFIsPrivateUseF8F5", u"\uF8F5", "\xFF"},
        {"UserDefinedAreaIsPrivateUse", u"\uE000", "\xAA\xA1"},
        {"ControlCharactersUnchanged", u"\x1E\x1F\x1D", "\x1E\x1F\x1D"},
        {"Mixed", u"A中b€",
         "A\xD6\xD0"
         "b\x80"},
    };
    for (const GbkCase& c : cases) {
        EXPECT_EQ(Hex(Decode::TextToGbk(c.text)), Hex(c.bytes)) << c.name;
        EXPECT_EQ(Decode::GbkToText(c.bytes), c.text) << c.name;
    }
}

TEST(CodePage936, CharacterItCannotHoldBecomesQuestionMark) {
    EXPECT_EQ(Decode::TextToGbk(u"A\u0E15B"), "A?B");
    EXPECT_EQ(Decode::TextToGbk(u"\U0001F600中"), "?\xD6\xD0");
    EXPECT_EQ(Decode::TextToGbk(std::u16string(u"x") + u'\xDC00' + u"y"), "x?y");
}

// Whether code page 936 holds the code point, asked of ICU's converter: a callback that only notes that
// it was called (ICU's own callbacks treat the default-ignorable characters apart).
bool unheld = false;
void NoteUnheld(const void*, UConverterFromUnicodeArgs*, const UChar*, int32_t, UChar32,
                UConverterCallbackReason reason, UErrorCode* err) {
    if (reason <= UCNV_IRREGULAR) {
        unheld = true;
        *err = U_ZERO_ERROR;
    }
}

bool CodePage936Holds(char32_t cp) {
    static UConverter* strict = [] {
        UErrorCode err = U_ZERO_ERROR;
        UConverter* c = ucnv_open("windows-936", &err);
        ucnv_setFromUCallBack(c, NoteUnheld, nullptr, nullptr, nullptr, &err);
        return c;
    }();
    UChar units[2];
    int32_t length = 0;
    U16_APPEND_UNSAFE(units, length, cp);
    char out[8];
    UErrorCode err = U_ZERO_ERROR;
    ucnv_reset(strict);
    unheld = false;
    ucnv_fromUChars(strict, out, sizeof out, units, length, &err);
    return U_SUCCESS(err) && !unheld;
}

// Text leaving the program in GBK: a letter and its combining marks are written as the one character
// GBK holds (MARC-8 records write "é" as "e" and U+0301); the non-sorting marks are left out; characters
// with no mark after them stay as they are, CJK compatibility ideographs included.
TEST(CodePage936, MarksAreComposedAndNonSortingMarksLeftOut) {
    struct Case {
        std::u16string text;
        std::string gbk;
        bool exact;
    };
    const Case cases[] = {
        {u"Je\u0301ro\u0300me", "J\xA8\xA6r\xA8\xB0me", false},   // é and ò, composed
        {u"J\u00E9r\u00F2me", "J\xA8\xA6r\xA8\xB0me", true},      // already composed
        {u"\u0098Le \u009Cmonde", "Le monde", false},              // NSB and NSE left out
        {u"e\u0098\u0301", "\xA8\xA6", false},                     // a mark after a non-sorting mark
        {u"\u0301a", "?a", false},                                  // a mark with nothing before it
        {u"x\u0334", "x?", false},                                  // a mark that composes with nothing
        {u"\uF92C\u4E2D", Decode::TextToGbk(u"\uF92C") + "\xD6\xD0", true},  // kept as it is
        {u"丹尼尔\u30FB莱昂斯", "\xB5\xA4\xC4\xE1\xB6\xFB\xA1\xA4\xC0\xB3\xB0\xBA\xCB\xB9", false},  // "・" as "·"
        {u"a\uFF65b", "a\xA1\xA4" "b", false},                  // its half-width form too
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(Decode::AppendOutputGbk(out, c.text), c.exact) << Utf8(c.text);
        EXPECT_EQ(out, c.gbk) << Utf8(c.text);
        EXPECT_EQ(Decode::OutputGbk(c.text), c.gbk) << Utf8(c.text);
    }
    // The numbers of a record counted in GBK count each character as itself: nothing composed there.
    EXPECT_EQ(Decode::TextToGbk(u"e\u0301\u0098"), "e??");
    EXPECT_EQ(Decode::ComposedForGbk(u"E\u0301tudes"), u"\u00C9tudes");
}

TEST(CodePage936, EveryCharacterItCannotHoldIsExactlyOneQuestionMark) {
    // All of Unicode but the surrogates, the invisible default-ignorable characters included: ICU's own
    // substitution writes nothing for those, which shifted every byte offset after one.
    std::u16string cannot;
    std::size_t count = 0;
    std::size_t ignorable = 0;
    for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        if (CodePage936Holds(cp)) {
            continue;
        }
        UChar units[2];
        int32_t length = 0;
        U16_APPEND_UNSAFE(units, length, cp);
        cannot.append(units, units + length);
        ++count;
        if (u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
            ++ignorable;
    }
    EXPECT_GT(ignorable, 300u);  // the property is there in the test, not one character of it
    const std::string bytes = Decode::TextToGbk(cannot);
    EXPECT_EQ(bytes.size(), count);
    EXPECT_EQ(bytes.find_first_not_of('?'), std::string::npos);
    // Each one alone between two letters, both through the tables and through the converter.
    for (const char16_t c : {u'\u200B', u'\u200E', u'\uFEFF', u'\u00AD', u'\u2060', u'\u034F'}) {
        EXPECT_EQ(Decode::TextToGbk(std::u16string(u"a") + c + u"b"), "a?b") << static_cast<int>(c);
        EXPECT_EQ(Decode::TextToGbk(std::u16string(u"\U0001F600a") + c + u"b"), "?a?b")
            << static_cast<int>(c);
    }
}

TEST(CodePage936, BytesItDoesNotDefineBecomeReplacementAndRestIsKept) {
    EXPECT_EQ(Decode::GbkToText("A\xD6 B"), u"A\uFFFD B");  // a lead byte without its trail byte
    EXPECT_EQ(Decode::GbkToText("A\x81\x7F"), u"A\uFFFD\x7F");
    EXPECT_EQ(Decode::GbkToText("A\xD6"), u"A\uFFFD");  // a lead byte cut off by the end
    EXPECT_EQ(Decode::GbkToText("\xD6\xD0\xD6"), u"中\uFFFD");
    EXPECT_EQ(Decode::GbkToText(""), u"");
}

// The converter reads everything after the first sequence only it can answer for: a text led by such a
// sequence goes wholly through the converter, the same text without it through the fast tables.
TEST(CodePage936, FastPathAgreesWithConverterOnEveryDoubleByteSequence) {
    std::string pairs;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            pairs += static_cast<char>(lead);
            pairs += static_cast<char>(trail);
            pairs += ' ';  // keeps an undefined pair from swallowing the next one
        }
    }
    const std::u16string fast = Decode::GbkToText(pairs);
    const std::u16string viaConverter = Decode::GbkToText("\xD6 " + pairs);
    ASSERT_EQ(viaConverter.substr(0, 2), u"\uFFFD ");
    EXPECT_TRUE(viaConverter.substr(2) == fast);

    const std::string fastBytes = Decode::TextToGbk(fast);
    const std::string converterBytes = Decode::TextToGbk(u"\U0001F600" + fast);
    EXPECT_EQ(converterBytes, "?" + fastBytes);
}

// One pass that reads GBK bytes (to text, or to UTF-8) and tells whether their text is held at exactly
// those bytes gives what reading them and measuring the text gives: for every byte alone, every pair, and the cases around them.
TEST(CodePage936, ExactTextOfBytesIsTheTextThatReadsBackAsThem) {
    std::vector<std::string> cases = {"", "ABC", "\xD6\xD0\xCE\xC4", "A\x80" "B", "A\xD6", "\x81\x7F", "A\xFF",
                                      "\xA1\xA4", "\xD6\xD0\xD6"};
    for (unsigned b = 0; b < 0x100; ++b)
        cases.emplace_back(1, static_cast<char>(b));
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x30; trail <= 0xFF; ++trail)
            cases.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
    std::size_t exact = 0;
    for (const std::string& bytes : cases) {
        std::u16string out = u"x";
        const bool held = Decode::AppendExactGbkText(out, bytes);
        const std::u16string text = Decode::GbkToText(bytes);
        const std::optional<std::size_t> length = Decode::ExactGbkLength(text);
        ASSERT_EQ(held, length && *length == bytes.size()) << Hex(bytes);
        EXPECT_EQ(out, held ? u"x" + text : u"x") << Hex(bytes);
        // And straight to UTF-8: the same text as AppendUtf8 writes it, or nothing.
        std::string utf8 = "x";
        EXPECT_EQ(Decode::AppendExactGbkAsUtf8(utf8, bytes), held) << Hex(bytes);
        EXPECT_EQ(utf8, held ? "x" + Decode::TextToUtf8(text) : "x") << Hex(bytes);
        exact += held;
    }
    EXPECT_GT(exact, 23000u);
}

TEST(CodePage936, FastPathAgreesWithConverterOnEveryBmpCharacter) {
    std::u16string all;
    for (unsigned u = 0x20; u < 0x10000; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        all += static_cast<char16_t>(u);
    }
    const std::string fast = Decode::TextToGbk(all);
    EXPECT_TRUE(Decode::TextToGbk(u"\U0001F600" + all) == "?" + fast);
    // Every character code page 936 holds comes back unchanged.
    const std::u16string back = Decode::GbkToText(fast);
    EXPECT_EQ(Decode::TextToGbk(back), fast);
}

// Runs of plain ASCII are copied many characters at a time: a Chinese character or a euro sign at any
// place of texts of every length up to a few such blocks comes out as converting one character at a
// time gives it.
TEST(CodePage936, AsciiRunsOfAnyLengthAroundOtherCharacters) {
    for (const char16_t other : {u'中', u'€', u'\u0E15'}) {
        const std::string otherBytes = Decode::TextToGbk(std::u16string(1, other));
        for (std::size_t length = 1; length <= 40; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::u16string text;
                std::string bytes;
                for (std::size_t k = 0; k < length; ++k) {
                    const char c = static_cast<char>('!' + (k * 7) % 90);
                    text += k == at ? other : static_cast<char16_t>(c);
                    bytes += k == at ? otherBytes : std::string(1, c);
                }
                ASSERT_EQ(Decode::TextToGbk(text), bytes) << length << " " << at;
                if (other != u'\u0E15') {
                    ASSERT_EQ(Decode::GbkToText(bytes), text) << length << " " << at;
                }
            }
        }
    }
}

// AppendGbk says a text reads back as itself exactly when it does: asked of every BMP character alone,
// after some ASCII, and as the text whose one surrogate sends the rest through the converter.
TEST(CodePage936, AppendGbkTellsWhetherTheBytesReadBackAsTheText) {
    std::size_t notBack = 0;
    for (unsigned u = 0x80; u < 0x10000; ++u) {
        const std::u16string text = u"ab" + std::u16string(1, static_cast<char16_t>(u));
        std::string out = "keep";
        const bool exact = Decode::AppendGbk(out, text);
        ASSERT_EQ(out, "keep" + Decode::TextToGbk(text)) << u;
        const bool back = Decode::GbkToText(out.substr(4)) == text;
        ASSERT_EQ(exact, back) << u;
        notBack += back ? 0 : 1;
    }
    EXPECT_GT(notBack, 30000u);  // what code page 936 cannot hold, and the surrogates
    std::string out;
    EXPECT_TRUE(Decode::AppendGbk(out, u"A中b€\x1E"));
    EXPECT_FALSE(Decode::AppendGbk(out, u"\U0001F600中"));
    EXPECT_EQ(out,
              "A\xD6\xD0"
              "b\x80\x1E?\xD6\xD0");
}

// RFC 3629's UTF-8 and nothing else: where the first byte that is not part of a well-formed character is.
TEST(FirstNonUtf8Byte, FindsTheFirstByteOfNoWellFormedCharacter) {
    struct Case {
        std::string bytes;
        std::optional<std::size_t> bad;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"ascii \xE4\xB8\xAD \xF0\x9F\x98\x80 \xC3\xA8", std::nullopt},
        {"ab\xC3\x28", 2},          // a lead byte before no continuation: "(" is not swallowed
        {"\x80", 0},                  // a continuation byte on its own
        {"/\xC0\xAF", 1},             // overlong "/"
        {"$\xC0\xA4", 1},             // overlong "$", which would split a subfield
        {"\xE0\x80\xAF", 0},          // overlong in three bytes
        {"x\xED\xA0\x80", 1},         // a surrogate
        {"\xF4\x90\x80\x80", 0},      // beyond U+10FFFF
        {"\xE4\xB8", 0},              // cut off
        {"\xE4\xB8\x41", 0},          // a continuation byte missing in the middle
        {"\xFF", 0},
        {"\xB6\xFB" "218", 0},           // GBK's "尔"
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode::FirstNonUtf8Byte(c.bytes), c.bad) << c.bytes;
}

TEST(TextToUtf8, WritesUtf8AndReplacesLoneSurrogates) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"A中\U0001F600", "A\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {std::u16string(1, u'\xD800'), "\xEF\xBF\xBD"},
        {std::u16string(u"a") + u'\xDC00' + u'\xD83D', "a\xEF\xBF\xBD\xEF\xBF\xBD"},  // low before high
        {u"\u00E9\u07FF\u0800\uFFFF", "\xC3\xA9\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        {u"", ""},
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(Hex(Decode::TextToUtf8(text)), Hex(bytes)) << Utf8(text);
        std::string out = "keep";
        Decode::AppendUtf8(out, text);
        EXPECT_EQ(out, "keep" + bytes);
    }
}

TEST(PackText, HoldsTextAsUtf8AndGivesBackEveryUnitEvenALoneSurrogate) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"A中\U0001F600", "A\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {std::u16string(1, u'\xD800'), "\xED\xA0\x80"},
        {std::u16string(u"a") + u'\xDC00' + u'\xD83D', "a\xED\xB0\x80\xED\xA0\xBD"},  // low before high
        {u"\u00E9\u07FF\u0800\uFFFF\x1E\x1F", "\xC3\xA9\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\x1E\x1F"},
        {u"", ""},
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(Hex(Decode::PackText(text)), Hex(bytes)) << Utf8(text);
        EXPECT_EQ(Decode::UnpackText(bytes), text) << Utf8(text);
        std::u16string out = u"keep";
        Decode::AppendUnpacked(out, bytes);
        EXPECT_EQ(out, u"keep" + text);
    }
    // Bytes cut short are no text PackText wrote: they end in U+FFFD, never read past the end.
    EXPECT_EQ(Decode::UnpackText("a\xE4\xB8"), u"a\uFFFD");
}

}  // namespace
