/*
 * Checks the two paste texts made from a MARC record. The Danchen text takes two steps, since it
 * is converted from the display text, while the Jinpan text is built straight from the record.
 * Danchen leaves out the leader and the 00X fields and puts a terminator between data fields;
 * Jinpan opens with a leader line, keeps the control fields and ends the last field with a
 * terminator too.
 */
#include "Decode.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using TestRecords::BuildRecord;
using TestRecords::kWorkedExample;
using TestRecords::Sub;
using TestRecords::Utf8;

// Reads the record with GBK byte counts, so a record composed with UTF-8 counts has to make the
// two calls itself.
std::u16string Danchen(std::u16string_view record) {
    return Decode::MarcToDanchenPaste(Decode::MarcToDisplayText(record, Decode::RecordEncoding::Gbk));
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

// A data field's head is the tag, a blank, the two indicators and another blank: 200 with
// indicators "1 " gives "200 1  ".
TEST(PasteFormats, WorkedExampleJinpan) {
    EXPECT_EQ(Decode::MarcToJinpanPaste(kWorkedExample, Decode::RecordEncoding::Gbk),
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

// Danchen drops the terminator only after a data field on the last display line. Here 005 follows
// 200, so the terminator stays although 005 itself is left out.
TEST(PasteFormats, LastDisplayLineAControlFieldEndsEveryDataFieldWithTerminator) {
    const std::u16string record = BuildRecord({
        {u"200", u"1 " + Sub(u'a', u"题名")},
        {u"005", u"2012 0919"},
    });
    EXPECT_EQ(Danchen(record),
              u"2001 \x1F"
              u"a题名\x1E");
    // Blanks inside 001 and 005 go in the Jinpan text; blanks in data fields stay.
    EXPECT_EQ(Decode::MarcToJinpanPaste(record, Decode::RecordEncoding::Gbk),
              u"nam0    \x1E"
              u"200 1  \x1F"
              u"a题名\x1E"
              u"00520120919\x1E");
}

TEST(PasteFormats, OtherControlFieldKeepsItsBlanksInJinpanAndIsLeftOutOfDanchen) {
    const std::u16string record = BuildRecord({{u"003", u"a b"}, {u"300", u"  " + Sub(u'a', u"x y")}});
    EXPECT_EQ(Decode::MarcToJinpanPaste(record, Decode::RecordEncoding::Gbk),
              u"nam0    \x1E"
              u"003    a b\x1E"
              u"300    \x1F"
              u"ax y\x1E");
    EXPECT_EQ(Danchen(record),
              u"300  \x1F"
              u"ax y");
}

// A converted title's non-sorting marks stay out of both paste texts: a library system's paste box would
// take them for stray characters.
TEST(PasteFormats, NonSortingMarksStayOutOfBothPasteTexts) {
    // Counted in UTF-8, as a converted record is (GBK has no such characters).
    const std::u16string record = Decode::ComposeRecord(
        u"00000nam0 2200000   450 ", {{u"001", u"1"}, {u"200", u"1 " + Sub(u'a', u"\u0098The \u009Cpragmatic programmer")}},
        Decode::RecordEncoding::Utf8);
    const std::u16string danchen =
        Decode::MarcToDanchenPaste(Decode::MarcToDisplayText(record, Decode::RecordEncoding::Utf8));
    const std::u16string jinpan = Decode::MarcToJinpanPaste(record, Decode::RecordEncoding::Utf8);
    EXPECT_NE(danchen.find(u"aThe pragmatic programmer"), std::u16string::npos) << Utf8(danchen);
    EXPECT_NE(jinpan.find(u"aThe pragmatic programmer"), std::u16string::npos) << Utf8(jinpan);
    // The searches above show the title closed up with its blank kept; this count covers the whole
    // of each text.
    for (const std::u16string* text : {&danchen, &jinpan})
        EXPECT_EQ(std::count_if(text->begin(), text->end(), Decode::IsNonSorting), 0);
}

// The display text shows the delimiter as ■, so a ■ in the data can't be told from one: "A■B"
// becomes subfield a with "A" and then a delimiter before "B".
TEST(PasteFormats, BlackSquareInFieldTextAlsoBecomesDelimiter) {
    const std::u16string record = BuildRecord({{u"300", u"  " + Sub(u'a', u"A■B")}});
    EXPECT_EQ(Danchen(record),
              u"300  \x1F"
              u"aA\x1F"
              u"B");
    EXPECT_EQ(Decode::MarcToJinpanPaste(record, Decode::RecordEncoding::Gbk),
              u"nam0    \x1E"
              u"300    \x1F"
              u"aA\x1F"
              u"B\x1E");
}

TEST(PasteFormats, RecordWithoutFields) {
    const std::u16string record = u"00026nam0 2200025   450 \x1E\x1D";
    EXPECT_EQ(Danchen(record), u"");
    EXPECT_EQ(Decode::MarcToJinpanPaste(record, Decode::RecordEncoding::Gbk), u"nam0    \x1E\x1E");
}

// An empty record does not throw: the Jinpan text keeps its four fixed blanks and both
// terminators, only without the leader's "nam0".
TEST(PasteFormats, EmptyInputs) {
    EXPECT_EQ(Decode::MarcToDanchenPaste(u""), u"");
    EXPECT_EQ(Decode::MarcToJinpanPaste(u"", Decode::RecordEncoding::Gbk), u"    \x1E\x1E");
}

TEST(PasteFormats, JinpanFailsWhereDisplayTextFails) {
    std::u16string record = kWorkedExample;
    // Offset 24 is the first directory entry, just after the leader, so tag 001 becomes 0A1.
    record.replace(24, 3, u"0A1");
    EXPECT_THROW(Decode::MarcToJinpanPaste(record, Decode::RecordEncoding::Gbk), Decode::RecordError);
    EXPECT_THROW(Decode::MarcToJinpanPaste(u"00024nam0 2200025   450 ", Decode::RecordEncoding::Gbk), Decode::RecordError);
}

// The kept line loses the blanks on either side of its indicators: "200 1  ■az" starts "2001 ".
TEST(PasteFormats, DanchenSkipsLinesThatDoNotStartWithADataTag) {
    EXPECT_EQ(Decode::MarcToDanchenPaste(u"HEA    x\r\nabc\r\n009    y\r\n\r\n200 1  ■az"),
              u"2001 \x1F"
              u"az");
}

}  // namespace
