/*
 * Checks the two paste texts made from a MARC record. Danchen text is built from the display text,
 * so a record passes through MarcToDisplayText first; the Jinpan converter takes the record
 * itself. Both turn ■ into the delimiter 1F and separate fields with 1E, but they treat blanks,
 * control fields and the closing terminator differently.
 */
#include "Decode.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

namespace {

using TestRecords::BuildRecord;
using TestRecords::kWorkedExample;
using TestRecords::Sub;
using TestRecords::Utf8;

std::u16string Danchen(std::u16string_view record) {
    return Decode::MarcToDanchenPaste(Decode::MarcToDisplayText(record));
}

TEST(PasteFormats, WorkedExampleDanchen) {
    EXPECT_EQ(Danchen(kWorkedExample),
              u"010  \x1F"
              u"a978-7-111-12345-6\x1F"
              u"dCNY45.00\x1E"
              u"2001 \x1F"
              u"a数据结构\x1F"
              u"f王明 编著");
}

TEST(PasteFormats, WorkedExampleJinpan) {
    EXPECT_EQ(Decode::MarcToJinpanPaste(kWorkedExample),
              u"nam0    \x1E"
              u"001012000123\x1E"
              u"00520120919101010.0\x1E"
              u"010    \x1F"
              u"a978-7-111-12345-6\x1F"
              u"dCNY45.00\x1E"
              u"200 1  \x1F"
              u"a数据结构\x1F"
              u"f王明 编著\x1E");
}

TEST(PasteFormats, LastDisplayLineAControlFieldEndsEveryDataFieldWithTerminator) {
    const std::u16string record = BuildRecord({
        {u"200", u"1 " + Sub(u'a', u"题名")},
        {u"005", u"2012 0919"},
    });
    // In the worked example 200 is the last display line and gets no 1E. Here 005 follows it, so
    // 200 keeps its 1E although 005 itself is left out.
    EXPECT_EQ(Danchen(record),
              u"2001 \x1F"
              u"a题名\x1E");
    // Blanks inside 001 and 005 go in the Jinpan text; blanks in data fields stay.
    EXPECT_EQ(Decode::MarcToJinpanPaste(record),
              u"nam0    \x1E"
              u"200 1  \x1F"
              u"a题名\x1E"
              u"00520120919\x1E");
}

TEST(PasteFormats, OtherControlFieldKeepsItsBlanksInJinpanAndIsLeftOutOfDanchen) {
    const std::u16string record = BuildRecord({{u"003", u"a b"}, {u"300", u"  " + Sub(u'a', u"x y")}});
    EXPECT_EQ(Decode::MarcToJinpanPaste(record),
              u"nam0    \x1E"
              u"003    a b\x1E"
              u"300    \x1F"
              u"ax y\x1E");
    EXPECT_EQ(Danchen(record),
              u"300  \x1F"
              u"ax y");
}

TEST(PasteFormats, BlackSquareInFieldTextAlsoBecomesDelimiter) {
    const std::u16string record = BuildRecord({{u"300", u"  " + Sub(u'a', u"A■B")}});
    EXPECT_EQ(Danchen(record),
              u"300  \x1F"
              u"aA\x1F"
              u"B");
    EXPECT_EQ(Decode::MarcToJinpanPaste(record),
              u"nam0    \x1E"
              u"300    \x1F"
              u"aA\x1F"
              u"B\x1E");
}

TEST(PasteFormats, RecordWithoutFields) {
    const std::u16string record = u"00026nam0 2200025   450 \x1E\x1D";
    EXPECT_EQ(Danchen(record), u"");
    // The header ends in 1E and the field part closes with another; without fields the two meet.
    EXPECT_EQ(Decode::MarcToJinpanPaste(record), u"nam0    \x1E\x1E");
}

TEST(PasteFormats, EmptyInputs) {
    EXPECT_EQ(Decode::MarcToDanchenPaste(u""), u"");
    // An empty record is no error, unlike a leader without a field terminator: the header shrinks
    // to its four blanks.
    EXPECT_EQ(Decode::MarcToJinpanPaste(u""), u"    \x1E\x1E");
}

TEST(PasteFormats, JinpanFailsWhereDisplayTextFails) {
    std::u16string record = kWorkedExample;
    // The directory starts right after the 24-character leader, so this turns the first tag, 001,
    // into 0A1 and leaves its length and position alone.
    record.replace(24, 3, u"0A1");
    EXPECT_THROW(Decode::MarcToJinpanPaste(record), Decode::RecordError);
    EXPECT_THROW(Decode::MarcToJinpanPaste(u"00024nam0 2200025   450 "), Decode::RecordError);
}

TEST(PasteFormats, DanchenSkipsLinesThatDoNotStartWithADataTag) {
    // HEA is not numeric, abc is too short, 009 is a control field and the fourth line is empty.
    // Only 200 stays, without the blanks after its tag and before ■.
    EXPECT_EQ(Decode::MarcToDanchenPaste(u"HEA    x\r\nabc\r\n009    y\r\n\r\n200 1  ■az"),
              u"2001 \x1F"
              u"az");
}

}  // namespace
