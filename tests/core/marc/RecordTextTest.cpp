#include "Decode.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

namespace {

using TestRecords::BuildRecord;
using TestRecords::kWorkedExample;
using TestRecords::Sub;
using TestRecords::Utf8;

TEST(MarcToDisplayText, WorkedExample) {
    const std::u16string expected =
        u"HEA    nam0 2200073   450 \r\n"
        u"001    012000123\r\n"
        u"005    20120919101010.0\r\n"
        u"010    ■a978-7-111-12345-6■dCNY45.00\r\n"
        u"200 1  ■a数据结构■f王明 编著";
    EXPECT_EQ(Decode::MarcToDisplayText(kWorkedExample, Decode::RecordEncoding::Gbk), expected)
        << Utf8(Decode::MarcToDisplayText(kWorkedExample, Decode::RecordEncoding::Gbk));
}

TEST(MarcToDisplayText, EmptyRecordGivesEmptyText) {
    EXPECT_EQ(Decode::MarcToDisplayText(u"", Decode::RecordEncoding::Gbk), u"");
}

TEST(MarcToDisplayText, EmptyDirectoryGivesHeaderLineWithItsLineEnd) {
    EXPECT_EQ(Decode::MarcToDisplayText(u"00026nam0 2200025   450 \x1E\x1D", Decode::RecordEncoding::Gbk),
              u"HEA    nam0 2200025   450 \r\n");
}

TEST(MarcToDisplayText, FieldWhollyBeyondTheRecordGivesNoLine) {
    std::u16string record = kWorkedExample;
    record.replace(24 + 24 + 7, 5, u"90000");  // the 010 field starts far beyond the end
    const std::u16string text = Decode::MarcToDisplayText(record, Decode::RecordEncoding::Gbk);
    EXPECT_EQ(text.find(u"010 "), std::u16string::npos);
    EXPECT_NE(text.find(u"005    20120919101010.0\r\n200 1  ■a数据结构"), std::u16string::npos) << Utf8(text);
}

TEST(MarcToDisplayText, DataFieldOfOnlyIndicatorsEndsWithIndicatorSlotAndBlank) {
    const std::u16string record = BuildRecord({{u"300", u"12"}});
    EXPECT_EQ(Decode::MarcToDisplayText(record, Decode::RecordEncoding::Gbk), u"HEA    nam0 2200037   450 \r\n300 12 ");
}

TEST(MarcToDisplayText, ControlFieldIsNeverSplitIntoIndicators) {
    const std::u16string record = BuildRecord({{u"009",
                                                u"ab\x1F"
                                                u"cd"},
                                               {u"001",
                                                u"\x1F"
                                                u"x"}});
    EXPECT_EQ(Decode::MarcToDisplayText(record, Decode::RecordEncoding::Gbk), u"HEA    nam0 2200049   450 \r\n009    ab■cd\r\n001    ■x");
}

TEST(MarcToDisplayText, OtherCharactersShownUnchanged) {
    // The last field's length counts the record terminator, as some vendors' records do.
    std::u16string record = BuildRecord({{u"300", u"  " + Sub(u'a', u"note")}});
    record.replace(24 + 3, 4, u"0010");
    EXPECT_EQ(Decode::MarcToDisplayText(record, Decode::RecordEncoding::Gbk), u"HEA    nam0 2200037   450 \r\n300    ■anote\x1D");
}

TEST(MarcToDisplayText, DirectoryOfElevenEntriesAndAHalfRoundsToEvenAndReadsNoPartialEntry) {
    // 138 characters: 11.5 entries round to 12 (even), so a partial twelfth entry is read and fails;
    // 18 characters: 1.5 entries round to 2, which fails too; 30 characters: 2.5 round to 2, which reads.
    std::vector<TestRecords::Field> fields(11, {u"300", u"  " + Sub(u'a', u"x")});
    std::u16string record = BuildRecord(fields);
    record.insert(24 + 132, u"300000");
    EXPECT_THROW(Decode::MarcToDisplayText(record, Decode::RecordEncoding::Gbk), Decode::RecordError);

    record = BuildRecord({{u"300", u"  " + Sub(u'a', u"x")}});
    record.insert(24 + 12, u"300000");
    EXPECT_THROW(Decode::MarcToDisplayText(record, Decode::RecordEncoding::Gbk), Decode::RecordError);

    record = BuildRecord({{u"300", u"  " + Sub(u'a', u"x")}, {u"301", u"  " + Sub(u'a', u"y")}});
    record.insert(24 + 24, u"302000");
    EXPECT_EQ(Decode::MarcToDisplayText(record, Decode::RecordEncoding::Gbk), u"HEA    nam0 2200049   450 \r\n300    ■ax\r\n301    ■ay");

    record = BuildRecord({{u"300", u"  " + Sub(u'a', u"x")}, {u"301", u"  " + Sub(u'a', u"y")}});
    record.insert(24 + 24, u"30200");  // 29 characters: 2.42 entries round to 2
    EXPECT_EQ(Decode::MarcToDisplayText(record, Decode::RecordEncoding::Gbk), u"HEA    nam0 2200049   450 \r\n300    ■ax\r\n301    ■ay");
}

struct FailureCase {
    const char* name;
    std::u16string record;
};

TEST(MarcToDisplayText, UnreadableRecordsFail) {
    std::u16string badTag = kWorkedExample;
    badTag.replace(24 + 24, 3, u"01A");
    std::u16string badLength = kWorkedExample;
    badLength.replace(24 + 3, 4, u"001x");
    std::u16string badStart = kWorkedExample;
    badStart.replace(24 + 36 + 7, 5, u"-0059");
    const FailureCase cases[] = {
        {"NoFieldTerminator", u"00024nam0 2200025   450 "},
        {"TerminatorInsideLeader",
         u"00030nam0\x1E"
         u"2200025   450 0010010000\x1D"},
        {"TagNotNumeric", badTag},
        {"LengthNotNumeric", badLength},
        {"StartNotNumeric", badStart},
        {"DataFieldShorterThanIndicators", BuildRecord({{u"300", u"1"}})},
        {"DataFieldOfOnlyATerminator", BuildRecord({{u"300", u""}})},
    };
    for (const FailureCase& c : cases) {
        EXPECT_THROW(Decode::MarcToDisplayText(c.record, Decode::RecordEncoding::Gbk), Decode::RecordError) << c.name;
    }
}

}  // namespace
