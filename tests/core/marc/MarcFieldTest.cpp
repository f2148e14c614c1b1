#include "Decode.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

namespace {

using TestRecords::BuildRecord;
using TestRecords::kWorkedExample;
using TestRecords::Sub;
using TestRecords::Utf8;

struct LookupCase {
    std::u16string selector;
    std::u16string value;
};

TEST(GetMarcField, WorkedExampleLookups) {
    ASSERT_EQ(kWorkedExample.size(), 149u);
    ASSERT_EQ(Decode::TextToGbk(kWorkedExample).size(), 157u);
    const LookupCase cases[] = {
        {u"200a", u"数据结构"},
        {u"200f", u"王明 编著"},  // inner blank kept
        {u"200e", u""},
        {u"010a", u"978-7-111-12345-6"},
        {u"010d", u"CNY45.00"},
        {u"001x", u"012000123"},  // the code of a 001 selector is ignored
        {u"005a", u"20120919101010.0"},
        {u"2001", u""},  // indicators are not subfields
        {u"20a", u""},   // three characters
        {u"200a ", u""},
        {u"", u""},
        {u"200A", u""},  // subfield codes are case-sensitive
        {u"999a", u""},
    };
    for (const LookupCase& c : cases) {
        EXPECT_EQ(Decode::GetMarcField(kWorkedExample, c.selector), c.value) << Utf8(c.selector);
    }
}

TEST(GetMarcField, DirectoryNotMultipleOfTwelveGivesEmptyForEverySelector) {
    std::u16string cut = kWorkedExample;
    cut.erase(30, 1);  // the directory is now 47 characters
    for (const char16_t* selector : {u"200a", u"001a", u"010d", u"005x"}) {
        EXPECT_EQ(Decode::GetMarcField(cut, selector), u"") << Utf8(selector);
    }
}

TEST(GetMarcField, RecordWithoutReadableDirectoryFails) {
    const std::u16string cases[] = {
        u"00024nam0 2200025   450 ",  // a leader and no field terminator
        u"00030nam0\x1E"
        u"2200025   450 001001000000\x1E",  // the first terminator inside the leader
    };
    for (const std::u16string& record : cases) {
        EXPECT_THROW(Decode::GetMarcField(record, u"200a"), Decode::RecordError) << Utf8(record);
    }
    // A selector of the wrong length or an empty record is answered before the record is read.
    EXPECT_EQ(Decode::GetMarcField(cases[0], u"20a"), u"");
    EXPECT_EQ(Decode::GetMarcField(u"", u"200a"), u"");
}

TEST(GetMarcField, DirectoryEndingAtLeaderGivesEmptyDirectory) {
    const std::u16string record = u"00026nam0 2200025   450 \x1E\x1D";
    EXPECT_EQ(Decode::GetMarcField(record, u"200a"), u"");
    EXPECT_EQ(Decode::GetMarcField(record, u"001a"), u"");
}

TEST(GetMarcField, DirectoryEndingBeyondCharacter32767Fails) {
    // A directory of 32742 characters puts the first terminator at character 32767, the last position
    // a 16-bit number holds; one more character puts it beyond. Neither length is a multiple of 12.
    const auto recordWithDirectory = [](std::size_t length) {
        return u"00000nam0 2200000   450 " + std::u16string(length, u'0') +
               u"\x1E"
               u"x\x1E";
    };
    EXPECT_EQ(Decode::GetMarcField(recordWithDirectory(32742), u"200a"), u"");
    EXPECT_THROW(Decode::GetMarcField(recordWithDirectory(32743), u"200a"), Decode::RecordError);
    EXPECT_THROW(Decode::MarcToDisplayText(recordWithDirectory(32743)), Decode::RecordError);
}

TEST(GetMarcField, NonNumericLengthFailsOnlyWhenItsTagMatches) {
    std::u16string record = kWorkedExample;
    record.replace(24 + 36 + 3, 4, u"00x4");  // length of the 200 entry
    EXPECT_THROW(Decode::GetMarcField(record, u"200a"), Decode::RecordError);
    EXPECT_EQ(Decode::GetMarcField(record, u"010a"), u"978-7-111-12345-6");

    record = kWorkedExample;
    record.replace(24 + 24 + 7, 5, u"0002 ");  // starting position of the 010 entry
    EXPECT_THROW(Decode::GetMarcField(record, u"010d"), Decode::RecordError);
    EXPECT_EQ(Decode::GetMarcField(record, u"200a"), u"数据结构");
}

TEST(GetMarcField, RepeatedTagTakesFirstOccurrenceHoldingTheSubfield) {
    const std::u16string record = BuildRecord({
        {u"200", u"1 " + Sub(u'a', u"第一题名")},
        {u"200", u"1 " + Sub(u'a', u"第二题名") + Sub(u'e', u"副题名") + Sub(u'e', u"另一副题名")},
    });
    EXPECT_EQ(Decode::GetMarcField(record, u"200a"), u"第一题名");
    EXPECT_EQ(Decode::GetMarcField(record, u"200e"), u"副题名");  // from the second, and its first $e
}

TEST(GetMarcField, FirstControlFieldWinsEvenWhenEmpty) {
    const std::u16string record = BuildRecord({{u"001", u""}, {u"001", u"second"}});
    EXPECT_EQ(Decode::GetMarcField(record, u"001a"), u"");
}

TEST(GetMarcField, OtherControlFieldsAreReadAsDataFields) {
    const std::u16string record = BuildRecord({{u"003", u"value"}, {u"008", u"  " + Sub(u'a', u"x")}});
    EXPECT_EQ(Decode::GetMarcField(record, u"003a"), u"");
    EXPECT_EQ(Decode::GetMarcField(record, u"008a"), u"x");
}

TEST(GetMarcField, FieldRunningPastEndOfTextIsReadUpToTheEnd) {
    std::u16string record = kWorkedExample;
    record.resize(record.size() - 5);  // no record terminator and no field terminator; "编著" is gone
    EXPECT_EQ(Decode::GetMarcField(record, u"200f"), u"王明");
    EXPECT_EQ(Decode::GetMarcField(record, u"200a"), u"数据结构");
}

TEST(GetMarcField, FieldEntirelyBeyondTheRecordIsEmpty) {
    std::u16string record = kWorkedExample;
    record.replace(24 + 36 + 7, 5, u"90000");
    EXPECT_EQ(Decode::GetMarcField(record, u"200a"), u"");
}

TEST(GetMarcField, BytesSplittingDoubleByteCharacterDecodeWithoutError) {
    std::u16string record = kWorkedExample;
    record.replace(24 + 36 + 3, 4, u"0007");  // 200 field: "1 ", $a and one and a half characters
    const std::u16string value = Decode::GetMarcField(record, u"200a");
    EXPECT_EQ(value, u"数\uFFFD");
}

TEST(GetMarcField, OffsetsCountGbkBytesNotCharacters) {
    // Fields after a Chinese one start at byte offsets larger than their character offsets.
    const std::u16string record = BuildRecord({
        {u"200", u"1 " + Sub(u'a', u"汉字题名")},
        {u"210", u"  " + Sub(u'd', u"2024")},
    });
    EXPECT_EQ(Decode::GetMarcField(record, u"210d"), u"2024");
}

TEST(GetMarcField, ParsedRecordGivesTheSameAnswersAsAFreshReading) {
    const Decode::ParsedRecord parsed(kWorkedExample);
    for (const char16_t* selector : {u"200a", u"200f", u"010d", u"001a", u"200a", u"999z"}) {
        EXPECT_EQ(Decode::GetMarcField(parsed, selector), Decode::GetMarcField(kWorkedExample, selector));
    }
}

}  // namespace

namespace {

TEST(ParsedRecord, EntryOutsideTheDirectoryHasNoTag) {
    // One whole entry (tag 200) and the first two characters of another.
    const std::u16string record =
        u"00000nam0 2200000   450 200000400000"
        u"20\x1E"
        u"abcd\x1E\x1D";
    const Decode::ParsedRecord parsed(record);
    EXPECT_TRUE(parsed.EntryHasTag(0, u"200"));
    EXPECT_FALSE(parsed.EntryHasTag(1, u"20\x1E"));  // cut short by the directory's end
    EXPECT_FALSE(parsed.EntryHasTag(2, u"200"));
    EXPECT_FALSE(parsed.EntryHasTag(static_cast<std::size_t>(-1), u"200"));
    EXPECT_FALSE(parsed.EntryHasTag(0, u"20"));
}

}  // namespace
