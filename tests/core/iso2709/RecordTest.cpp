// A record as a value: held as the bytes of the encoding its numbers count in, its text given back unit
// for unit (a character GBK cannot hold, a lone surrogate, kept beside the bytes that stand in for it),
// and read by its directory from those bytes without being decoded whole.
#include "iso2709/Directory.h"
#include "iso2709/Record.h"
#include "iso2709/Subfields.h"
#include "marc/ParsedRecord.h"
#include "marc/RecordComposer.h"
#include "text/TextCodecs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Iso2709::Encoding;
using Iso2709::Record;

std::u16string Composed(const std::u16string& title, Encoding counts) {
    return Decode::ComposeRecord(u"00000nam0 2200000   450 ",
                                 {{u"001", u"x"}, {u"200", u"1 \x1F" u"a" + title + u"\x1F" u"f王明"}}, counts);
}

TEST(Record, ItsTextComesBackUnitForUnitAndItsBytesAreThoseItsNumbersCount) {
    struct Case {
        const char* name;
        std::u16string text;
        Encoding counts;
        bool whole;
    };
    const std::vector<Case> cases = {
        {"Chinese in GBK", Composed(u"数据结构", Encoding::Gbk), Encoding::Gbk, true},
        {"Korean in GBK", Composed(u"한국어 사전", Encoding::Gbk), Encoding::Gbk, false},
        {"a non-sorting mark in GBK", Composed(u"\u0098Le \u009Cmonde", Encoding::Gbk), Encoding::Gbk, false},
        {"a supplementary character in GBK", Composed(u"\U00020000字", Encoding::Gbk), Encoding::Gbk, false},
        {"Korean in UTF-8", Composed(u"한국어 사전", Encoding::Utf8), Encoding::Utf8, true},
        {"a lone surrogate in UTF-8", Composed(std::u16string(u"a") + char16_t(0xD800) + u"b", Encoding::Utf8),
         Encoding::Utf8, false},
        {"a pair, then a lone surrogate, in UTF-8",
         Composed(std::u16string(u"\U00020000") + char16_t(0xDC00) + u"b", Encoding::Utf8), Encoding::Utf8, false},
        {"empty", u"", Encoding::Gbk, true},
    };
    for (const Case& c : cases) {
        const Record record = Record::OfText(c.text, c.counts);
        EXPECT_EQ(record.Text(), c.text) << c.name;
        EXPECT_EQ(record.Whole(), c.whole) << c.name;
        EXPECT_EQ(record.Counts(), c.counts) << c.name;
        EXPECT_EQ(record.Bytes(), c.counts == Encoding::Gbk ? Decode::TextToGbk(c.text) : Decode::TextToUtf8(c.text))
            << c.name;
    }
}

TEST(Record, APieceOfItsBytesGivesTheCharactersKeptBesideThemOnlyWhereTheyLieWhollyInIt) {
    const Record record = Record::OfText(u"ab한cd", Encoding::Gbk);
    ASSERT_EQ(record.Bytes(), "ab?cd");
    EXPECT_EQ(record.TextOf(0, 5), u"ab한cd");
    EXPECT_EQ(record.TextOf(2, 1), u"한");
    EXPECT_EQ(record.TextOf(3, 100), u"cd");
    EXPECT_EQ(record.TextOf(1, 1), u"b");
    EXPECT_EQ(record.TextOf(9, 1), u"");
}

// A GBK record read from its bytes finds the same fields as its text read afresh: the field's bytes as
// the numbers count them, "?" where GBK has no character and the character itself in its own text.
TEST(Record, ReadByItsDirectoryFromItsBytesItGivesWhatItsTextGives) {
    const std::u16string text = Composed(u"한국 数据", Encoding::Gbk);
    const Record record = Record::OfText(text, Encoding::Gbk);
    const Decode::ParsedRecord fromBytes(record);
    const Decode::ParsedRecord fromText(text, Encoding::Gbk);
    ASSERT_EQ(fromBytes.DirectoryLength(), fromText.DirectoryLength());
    for (std::size_t index = 0; index < 2; ++index) {
        EXPECT_EQ(fromBytes.EntryTag(index), fromText.EntryTag(index));
        EXPECT_EQ(fromBytes.FieldAt(index).text, fromText.FieldAt(index).text);
        EXPECT_EQ(fromBytes.FieldBytes(index), fromText.FieldBytes(index));
        EXPECT_EQ(fromBytes.TextOf(index), fromText.TextOf(index));
        EXPECT_EQ(fromBytes.SubfieldAt(index, u'a'), fromText.SubfieldAt(index, u'a'));
    }
    EXPECT_EQ(fromBytes.FieldAt(1).text, u"1 \x1F" u"a?? 数据\x1F" u"f王明");
    EXPECT_EQ(fromBytes.TextOf(1), u"1 \x1F" u"a한국 数据\x1F" u"f王明\x1E");
    EXPECT_EQ(fromBytes.Head(), text.substr(0, text.find(u'\x1E')));
}

// A file's GBK bytes are read as they are: a range whose numbers cut through a character has no text
// of its own, and the leader of a damaged record is read in characters.
TEST(Record, AFilesBytesAreReadAsTheyAre) {
    std::string bytes = Decode::TextToGbk(Composed(u"数据", Encoding::Gbk));
    const Record record(bytes, Encoding::Gbk);
    const Decode::ParsedRecord parsed(record);
    EXPECT_EQ(*parsed.SubfieldAt(1, u'a'), u"数据");
    // The 200 field's start moved by one byte: its range now begins inside a character of 001's end.
    std::string shifted = bytes;
    const std::size_t entry = 24 + 12 + 7;  // the second entry's starting position
    shifted.replace(entry, 5, "00001");
    const Record cut(shifted, Encoding::Gbk);
    const Decode::ParsedRecord cutParsed(cut);
    EXPECT_TRUE(cutParsed.TextOf(1).has_value());  // 001 is ASCII: byte 1 still begins a character
    shifted.replace(entry, 5, "00007");  // "x", the terminator, "1 ", the delimiter, "a", then 数 at 6 and 7
    const Record inside(shifted, Encoding::Gbk);
    const Decode::ParsedRecord insideParsed(inside);
    EXPECT_FALSE(insideParsed.TextOf(1).has_value());
}

// The one way a field is cut into subfields: indicators before the first delimiter are none, an empty
// delimiter is a subfield of code 0, a value runs to the next delimiter.
TEST(Subfields, AFieldIsCutAtItsDelimiters) {
    struct Case {
        std::u16string_view field;
        std::vector<std::pair<char16_t, std::u16string_view>> subfields;
    };
    const std::vector<Case> cases = {
        {u"1 \x1F" u"a数据\x1F" u"f王明", {{u'a', u"数据"}, {u'f', u"王明"}}},
        {u"1 ", {}},
        {u"", {}},
        {u"  \x1F\x1F" u"b", {{0, u""}, {u'b', u""}}},
        {u"\x1F" u"aone\x1F", {{u'a', u"one"}, {0, u""}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<char16_t, std::u16string_view>> seen;
        for (const Iso2709::Subfield& subfield : Iso2709::SubfieldsOf(c.field))
            seen.emplace_back(subfield.code, subfield.value);
        EXPECT_EQ(seen, c.subfields);
    }
}

// The one directory writer: entries one after another, starts counted from the base address, the
// record's numbers for its leader, and ISO 2709's limits said as they are passed.
TEST(Directory, EntriesAndNumbersAreWrittenAsTheFieldsComeAndTheLimitsAreSaid) {
    Iso2709::Directory directory(2);
    EXPECT_TRUE(directory.Add(std::string_view("001"), 10));
    EXPECT_TRUE(directory.Add(std::u16string_view(u"200"), 24));
    EXPECT_EQ(directory.Entries(), "001001000000200002400010");
    EXPECT_EQ(directory.Base(), 49u);
    EXPECT_EQ(directory.RecordLength(), 49u + 34u + 1u);
    char leader[25] = "xxxxxnam0 22xxxxx   450 ";
    directory.WriteNumbers(leader);
    EXPECT_EQ(std::string(leader), "00084nam0 2200049   450 ");

    Iso2709::Directory tooLong(2);
    EXPECT_FALSE(tooLong.Add(std::string_view("245"), Iso2709::kLongestField + 1));
    Iso2709::Directory tooMany(11);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(tooMany.Add(std::string_view("500"), 9500));
    EXPECT_FALSE(tooMany.Add(std::string_view("500"), 9500));  // past 99,999 bytes with it
}

}  // namespace
