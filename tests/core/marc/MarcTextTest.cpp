// MARC text: a record written as MARCMaker's mnemonic lines and read back, the characters it marks, and
// text that makes no record refused with its line and why.
#include "marc/MarcText.h"
#include "marc/RecordComposer.h"
#include "support/TestRecords.h"
#include "text/TextCodecs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Decode::RecordEncoding;
using TestRecords::Sub;

const std::u16string kLeader = u"00000nam0 2200000   450 ";

std::u16string Record(const std::vector<Decode::RecordField>& fields, RecordEncoding counts = RecordEncoding::Utf8) {
    return Decode::ComposeRecord(kLeader, fields, counts);
}

TEST(MarcText, ARecordIsWrittenAsMnemonicLinesAndReadBackAsItself) {
    const std::u16string record = Record({{u"001", u"BRV 1"},
                                          {u"010", u"  " + Sub(u'a', u"978-7-111-07919-4") + Sub(u'd', u"CNY$59.00")},
                                          {u"200", u"1 " + Sub(u'a', u"数据\\结构{第2版}") + Sub(u'f', u"王明 著")},
                                          {u"300", u"  "}});
    const std::u16string text = Decode::MarcTextOf(record, RecordEncoding::Utf8);
    std::u16string leader = record.substr(0, 24);  // its own numbers, blanks as "\"
    std::replace(leader.begin(), leader.end(), u' ', u'\\');
    EXPECT_EQ(text,
              u"=LDR  " + leader + u"\r\n"
              u"=001  BRV\\1\r\n"
              u"=010  \\\\$a978-7-111-07919-4$dCNY{dollar}59.00\r\n"
              u"=200  1\\$a数据{bsol}结构{lcub}第2版{rcub}$f王明 著\r\n"
              u"=300  \\\\\r\n")
        << Decode::TextToUtf8(text);
    // Read back, its numbers are counted anew: the same record but for the leader's length and base.
    const std::vector<Decode::MarcTextRecord> read = Decode::ReadMarcText(text, Decode::RecordEncoding::Utf8);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].error, u"");
    EXPECT_EQ(read[0].record.substr(24), record.substr(24));
    EXPECT_EQ(read[0].line, 1u);
    // Counted in GBK for a GBK hit.
    const std::vector<Decode::MarcTextRecord> gbk = Decode::ReadMarcText(text, RecordEncoding::Gbk);
    EXPECT_EQ(gbk[0].record, Record({{u"001", u"BRV 1"},
                                     {u"010", u"  " + Sub(u'a', u"978-7-111-07919-4") + Sub(u'd', u"CNY$59.00")},
                                     {u"200", u"1 " + Sub(u'a', u"数据\\结构{第2版}") + Sub(u'f', u"王明 著")},
                                     {u"300", u"  "}},
                                    RecordEncoding::Gbk));
}

TEST(MarcText, RecordsAreApartByEmptyLinesAndAFieldGoesOnOnLinesWithoutEquals) {
    const std::u16string text = u"\n=LDR  00000nam0\\2200000\\\\\\450\\\n=200  1\\$a长\n题名\n  \n\n"
                                u"=LDR  00000nam0\\2200000\\\\\\450\\\r\n=001  x\r\n";
    const std::vector<Decode::MarcTextRecord> read = Decode::ReadMarcText(text, Decode::RecordEncoding::Utf8);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].line, 2u);
    EXPECT_EQ(read[0].record, Record({{u"200", u"1 " + Sub(u'a', u"长题名")}}));
    EXPECT_EQ(read[1].line, 7u);
    EXPECT_EQ(read[1].record, Record({{u"001", u"x"}}));
    EXPECT_TRUE(Decode::IsMarcText(u"\uFEFF=LDR  x"));
    EXPECT_FALSE(Decode::IsMarcText(u"00000nam"));
}

TEST(MarcText, TextThatMakesNoRecordIsRefusedWithItsLineAndWhy) {
    const std::u16string ldr = u"=LDR  00000nam0\\2200000\\\\\\450\\\n";
    const struct {
        const char* name;
        std::u16string text;
        std::u16string error;
    } cases[] = {
        {"NoLeader", u"=001  x\n", u"第1行：记录须以“=LDR  ”和记录头标开始"},
        {"ShortLeader", u"=LDR  00000nam\n=001  x\n", u"第1行：记录头标须是24个字符"},
        {"TwoDigitTag", ldr + u"=24  10$ax\n", u"第2行：字段行须以“=”、三个字符的字段标识符和两个空格开始"},
        {"TagNotPlain", ldr + u"=2#5  10$ax\n", u"第2行：字段标识符“2#5”不是三个字母或数字"},
        {"ThreeIndicators", ldr + u"=245  100$ax\n", u"第2行：指示符之后须是“$”和子字段代码"},
        {"OneIndicator", ldr + u"=245  1\n", u"第2行：数据字段须有两个指示符"},
        {"SubfieldWithoutCode", ldr + u"=245  10$ax$\n", u"第2行：有“$”之后没有子字段代码"},
        {"UnknownMnemonic", ldr + u"=245  10$a{euro}\n", u"第2行：有无法识别的“{…}”记号"},
        {"NoField", ldr, u"第1行：记录没有字段"},
        {"FieldTooLong", ldr + u"=500  \\\\$a" + std::u16string(9996, u'x') + u"\n", u"第2行：字段超过9999字节"},
    };
    for (const auto& c : cases) {
        const std::vector<Decode::MarcTextRecord> read = Decode::ReadMarcText(c.text, Decode::RecordEncoding::Utf8);
        ASSERT_EQ(read.size(), 1u) << c.name;
        EXPECT_EQ(read[0].error, c.error) << c.name << " " << Decode::TextToUtf8(read[0].error);
        EXPECT_TRUE(read[0].record.empty()) << c.name;
    }
    // A record over 99,999 bytes, of fields each within their limit.
    std::u16string big = ldr;
    for (int i = 0; i < 12; ++i)
        big += u"=500  \\\\$a" + std::u16string(9000, u'x') + u"\n";
    EXPECT_EQ(Decode::ReadMarcText(big, Decode::RecordEncoding::Utf8)[0].error, u"第13行：记录超过99999字节");
}

}  // namespace

namespace {

// A field's text may go on over lines; a fault after such a field is told at its own line, not at the
// count of fields.
TEST(MarcText, AFaultAfterAFieldGoingOnOverLinesIsToldAtItsOwnLine) {
    const std::u16string text =
        u"=LDR  00000nam0\\2200000\\\\\\450\\\r\n"
        u"=001  BRV 1\r\n"
        u"=330  \\\\$a一段很长的提要，\r\n"
        u"接着写在下一行\r\n"
        u"=24  10$aBroken\r\n";
    const std::vector<Decode::MarcTextRecord> records = Decode::ReadMarcText(text, Decode::RecordEncoding::Utf8);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].errorLine, 5u);
    EXPECT_TRUE(records[0].error.starts_with(u"第5行")) << Decode::TextToUtf8(records[0].error);
}

}  // namespace

namespace {

// A raw terminator or NUL in MARC text would be written as structure: the record holding it is refused
// with its line; the records around it are read.
TEST(MarcText, RawTerminatorsAndNulsAreRefusedWithTheirLine) {
    for (const char16_t control : {u'\x1D', u'\x1E', u'\x1F', u'\0'}) {
        std::u16string text = u"=LDR  00000nam0\\2200000\\\\\\450\\\r\n=200  1\\$a书名\r\n\r\n"
                              u"=LDR  00000nam0\\2200000\\\\\\450\\\r\n=200  1\\$a书";
        text += control;
        text += u"bad\r\n=300  \\\\$a附注\r\n";
        const std::vector<Decode::MarcTextRecord> read = Decode::ReadMarcText(text, Decode::RecordEncoding::Utf8);
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0].error, u"");
        EXPECT_EQ(read[1].errorLine, 5u);
        EXPECT_TRUE(read[1].error.starts_with(u"第5行：有控制字符0x")) << TestRecords::Utf8(read[1].error);
        EXPECT_EQ(read[1].record, u"");
    }
}

// A MARC text file's bytes: UTF-8 as they are; a file an editor saved again in GBK read as GBK and said
// so; bytes that are neither refused with the line of the first that is no UTF-8.
TEST(MarcText, FileBytesAreUtf8OrWholeGbkOrRefusedWithTheirLine) {
    bool gbk = true;
    std::size_t badLine = 7;
    EXPECT_EQ(Decode::MarcTextOfBytes("\xEF\xBB\xBF=LDR  x\r\n=200  \xE4\xB9\xA6", gbk, badLine), u"=LDR  x\r\n=200  书");
    EXPECT_FALSE(gbk);
    EXPECT_EQ(Decode::MarcTextOfBytes("=LDR  x\r\n=200  \xCA\xE9\xC3\xFB" "218", gbk, badLine), u"=LDR  x\r\n=200  书名218");
    EXPECT_TRUE(gbk);
    EXPECT_EQ(Decode::MarcTextOfBytes("=LDR  x\n=245  10$aD\xC3\x28\n=500  \xFF\xFF", gbk, badLine), std::nullopt);
    EXPECT_EQ(badLine, 2u);
}

}  // namespace

namespace {

// The non-sorting marks as the editor shows them ({NSB}, {NSE}) read back as the marks themselves; a
// record's MARC text for a file keeps the characters, as other readers take them.
TEST(MarcText, NonSortingMarksShowAsMnemonicsAndReadBackAsTheMarks) {
    const std::u16string record = Record({{u"200", u"1 " + Sub(u'a', u"\u0098Le \u009Cmonde")}});
    const std::u16string text = Decode::MarcTextOf(record, RecordEncoding::Utf8);
    EXPECT_NE(text.find(u"$a\u0098Le \u009Cmonde"), std::u16string::npos);
    const std::u16string shown = Decode::WithVisibleNonSorting(text);
    EXPECT_NE(shown.find(u"$a{NSB}Le {NSE}monde"), std::u16string::npos);
    const std::vector<Decode::MarcTextRecord> read = Decode::ReadMarcText(shown, Decode::RecordEncoding::Utf8);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].error, u"");
    EXPECT_EQ(read[0].record, record);
}

}  // namespace
