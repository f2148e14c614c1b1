// Pinyin from a record's romanization: one syllable a character where the two align, none where they
// do not (Wade-Giles, digits, a count no reading gives), written in the library's form; the table of
// syllables is ICU's readings of the ideographs.
#include "crosswalk/Pinyin.h"
#include "support/TestRecords.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Crosswalk::AlignedSyllables;
using Crosswalk::PinyinForm;

TEST(Pinyin, TheRomanizationAlignsSyllableByCharacterOrNotAtAll) {
    const struct {
        std::u16string han;
        std::u16string romanized;
        std::optional<std::vector<std::u16string>> syllables;
    } cases[] = {
        // Syllables of a word written together are cut by the characters' count.
        {u"乔布斯的秘密日记 /", u"Qiaobusi de mi mi ri ji /",
         std::vector<std::u16string>{u"qiao", u"bu", u"si", u"de", u"mi", u"mi", u"ri", u"ji"}},
        {u"西安", u"Xi'an", std::vector<std::u16string>{u"xi", u"an"}},
        {u"先", u"Xian", std::vector<std::u16string>{u"xian"}},
        {u"西安", u"Xian", std::vector<std::u16string>{u"xi", u"an"}},
        {u"女儿", u"Nü'er", std::vector<std::u16string>{u"nu", u"er"}},
        {u"刘　宁", u"Liu, Ning.", std::vector<std::u16string>{u"liu", u"ning"}},
        {u"丹尼尔・莱昂斯著", u"Danni'er Lai'angsi zhu",
         std::vector<std::u16string>{u"dan", u"ni", u"er", u"lai", u"ang", u"si", u"zhu"}},
        // Wade-Giles is no pinyin.
        {u"艺术家与德育", u"I shu chia yü te yü", std::nullopt},
        // A count no reading gives, a digit, letters in the Chinese.
        {u"数据结构", u"Shu ju", std::nullopt},
        {u"第1版", u"Di 1 ban", std::nullopt},
        {u"C语言", u"C yu yan", std::nullopt},
        {u"", u"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlignedSyllables(c.han, c.romanized), c.syllables) << TestRecords::Utf8(c.romanized);
}

TEST(Pinyin, TheLibrarysFormIsNlcsLowerCaseOrCalissCapitalised) {
    const std::vector<std::u16string> syllables = {u"ruan", u"jian", u"jia", u"mi"};
    EXPECT_EQ(Crosswalk::PinyinCode(PinyinForm::Nlc), u'9');
    EXPECT_EQ(Crosswalk::PinyinText(syllables, PinyinForm::Nlc), u"ruan jian jia mi");
    EXPECT_EQ(Crosswalk::PinyinCode(PinyinForm::Calis), u'A');
    EXPECT_EQ(Crosswalk::PinyinText(syllables, PinyinForm::Calis), u"Ruan Jian Jia Mi");
}

// The table of syllables is what ICU's Han-Latin reads the ideographs as, but for the interjections.
TEST(Pinyin, TheSyllablesAreIcusReadingsOfTheIdeographs) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> toLatin(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Lower", UTRANS_FORWARD, status));
    ASSERT_TRUE(U_SUCCESS(status) && toLatin);
    icu::UnicodeString all;
    for (char16_t c = 0x4E00; c <= 0x9FFF; ++c) {
        all.append(c);
        all.append(u' ');
    }
    toLatin->transliterate(all);
    std::set<std::u16string> readings;
    std::u16string word;
    for (int32_t i = 0; i <= all.length(); ++i) {
        const char16_t c = i < all.length() ? all.charAt(i) : u' ';
        if (c >= u'a' && c <= u'z') {
            word += c;
            continue;
        }
        if (!word.empty())
            readings.insert(word);
        word.clear();
    }
    ASSERT_GT(readings.size(), 400u);
    for (const std::u16string& reading : readings) {
        const bool interjection = reading == u"hm" || reading == u"m" || reading == u"n";
        EXPECT_EQ(Crosswalk::IsPinyinSyllable(reading), !interjection) << TestRecords::Utf8(reading);
    }
    for (const std::u16string_view none : {u"chia", u"tsung", u"hsueh", u"ing", u"x"})
        EXPECT_FALSE(Crosswalk::IsPinyinSyllable(none)) << TestRecords::Utf8(std::u16string(none));
}

}  // namespace
