#include "Decode.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TestRecords::BuildRecord;
using TestRecords::Field;
using TestRecords::Sub;
using TestRecords::Utf8;

struct RowCase {
    const char* name;
    std::vector<Field> fields;
    std::u16string title, number, author, date, price;
};

TEST(BuildResultRow, CellsComeFromCnmarcFieldsWithMarc21Fallbacks) {
    const RowCase cases[] = {
        {"TitleFrom200aOnly", {{u"200", u"1 " + Sub(u'a', u"题名")}}, u"题名", u"", u"", u"", u""},
        {"TitleJoins200aEih",
         {{u"200", u"1 " + Sub(u'a', u"A") + Sub(u'e', u"E") + Sub(u'h', u"H") + Sub(u'i', u"I")}},
         u"A/E:I(H)",
         u"",
         u"",
         u"",
         u""},
        {"TitleA_E_H",
         {{u"200", u"1 " + Sub(u'a', u"A") + Sub(u'e', u"E") + Sub(u'h', u"H")}},
         u"A/E(H)",
         u"",
         u"",
         u"",
         u""},
        {"TitleStartsWithSlashWhen200aMissing_245aNotConsulted",
         {{u"200", u"1 " + Sub(u'e', u"副题名")}, {u"245", u"10" + Sub(u'a', u"Title")}},
         u"/副题名",
         u"",
         u"",
         u"",
         u""},
        {"Marc21RecordFillsEveryCell",
         {{u"020", u"  " + Sub(u'a', u"9780131103627") + Sub(u'c', u"$52.00")},
          {u"245", u"10" + Sub(u'a', u"The C programming language /") + Sub(u'c', u"Kernighan.")},
          {u"260", u"  " + Sub(u'a', u"Englewood Cliffs :") + Sub(u'c', u"1988.")}},
         u"The C programming language",
         u"9780131103627",
         u"Kernighan",
         u"1988",
         u"$52.00"},
        {"UnifiedBookNumberWithout010a",
         {{u"091", u"  " + Sub(u'a', u"16144·1234")}, {u"200", u"1 " + Sub(u'a', u"手册")}},
         u"手册",
         u"16144·1234",
         u"",
         u"",
         u""},
        {"IssnOnly",
         {{u"011", u"  " + Sub(u'a', u"1003-2797")}, {u"200", u"1 " + Sub(u'a', u"期刊")}},
         u"期刊",
         u"1003-2797",
         u"",
         u"",
         u""},
        {"IsbnBeatsIssnAndMarc21",
         {{u"010", u"  " + Sub(u'a', u"7-5360-1234-X") + Sub(u'd', u"CNY12.50")},
          {u"011", u"  " + Sub(u'a', u"1003-2797")},
          {u"020", u"  " + Sub(u'a', u"9780131103627") + Sub(u'c', u"$52.00")},
          {u"200", u"1 " + Sub(u'a', u"书")}},
         u"书",
         u"7-5360-1234-X",
         u"",
         u"",
         u"CNY12.50"},
        {"AuthorStartsWithSlashWhen200fMissing",
         {{u"200", u"1 " + Sub(u'a', u"书") + Sub(u'g', u"某某译")}, {u"245", u"10" + Sub(u'c', u"X")}},
         u"书",
         u"",
         u"/某某译",
         u"",
         u""},
        {"AuthorJoins200fAnd200g",
         {{u"200", u"1 " + Sub(u'a', u"书") + Sub(u'f', u"甲著") + Sub(u'g', u"乙译")}},
         u"书",
         u"",
         u"甲著/乙译",
         u"",
         u""},
        {"DateAndPriceFromCnmarc",
         {{u"010", u"  " + Sub(u'd', u"CNY45.00")},
          {u"200", u"1 " + Sub(u'a', u"书")},
          {u"210", u"  " + Sub(u'c', u"出版社") + Sub(u'd', u"2024")},
          {u"260", u"  " + Sub(u'c', u"1999.")}},
         u"书",
         u"",
         u"",
         u"2024",
         u"CNY45.00"},
    };
    for (const RowCase& c : cases) {
        const std::u16string record = BuildRecord(c.fields);
        const Decode::ResultRow row = Decode::BuildResultRow(record, nullptr, Decode::RecordEncoding::Gbk);
        EXPECT_EQ(row[Decode::kTitleColumn], c.title) << c.name << ": " << Utf8(row[0]);
        EXPECT_EQ(row[Decode::kStandardNumberColumn], c.number) << c.name;
        EXPECT_EQ(row[Decode::kAuthorColumn], c.author) << c.name;
        EXPECT_EQ(row[Decode::kDateColumn], c.date) << c.name;
        EXPECT_EQ(row[Decode::kPriceColumn], c.price) << c.name;
        EXPECT_EQ(row[Decode::kRecordColumn], record) << c.name;
        EXPECT_EQ(row[Decode::kSpareColumn], u"") << c.name;
    }
}

TEST(BuildResultRow, Marc21RecordsReadTheirOwnFields) {
    const RowCase cases[] = {
        {"TitleJoins245aAnd245b",
         {{u"020", u"  " + Sub(u'a', u"9780198526636") + Sub(u'c', u"$48.00")},
          {u"245", u"10" + Sub(u'a', u"Principles of cataloguing :") + Sub(u'b', u"a guide /") +
                       Sub(u'c', u"Margaret R. Hale.")}},
         u"Principles of cataloguing : a guide",
         u"9780198526636",
         u"Margaret R. Hale",
         u"",
         u"$48.00"},
        {"MainEntryBeatsResponsibilityAnd264Beats260",
         {{u"100", u"1 " + Sub(u'a', u"Hale, Margaret R.")},
          {u"245", u"10" + Sub(u'a', u"Cataloguing /") + Sub(u'c', u"Margaret R. Hale.")},
          {u"260", u"  " + Sub(u'c', u"1999.")},
          {u"264", u" 1" + Sub(u'a', u"Oxford :") + Sub(u'c', u"2021.")}},
         u"Cataloguing",
         u"",
         u"Hale, Margaret R",
         u"2021",
         u""},
        {"CorporateMainEntry",
         {{u"110", u"2 " + Sub(u'a', u"Library of Congress.")}, {u"245", u"10" + Sub(u'a', u"Rules")}},
         u"Rules",
         u"",
         u"Library of Congress",
         u"",
         u""},
        // A Chinese book catalogued abroad: the cells come from the 880 partners in Chinese script.
        {"ChineseScriptFrom880",
         {{u"020", u"  " + Sub(u'a', u"9787508617725 :") + Sub(u'c', u"CNY29.00")},
          {u"100", u"1 " + Sub(u'6', u"880-01") + Sub(u'a', u"Lyons, Daniel,")},
          {u"245", u"10" + Sub(u'6', u"880-02") + Sub(u'a', u"Qiaobusi de mi mi ri ji /") +
                       Sub(u'c', u"Dannier Lai'angsi zhu.")},
          {u"260", u"  " + Sub(u'6', u"880-03") + Sub(u'a', u"Beijing :") + Sub(u'c', u"2009.")},
          {u"880", u"1 " + Sub(u'6', u"100-01/$1") + Sub(u'a', u"莱昂斯,")},
          {u"880", u"10" + Sub(u'6', u"245-02/$1") + Sub(u'a', u"乔布斯的秘密日记 /") + Sub(u'c', u"丹尼尔·莱昂斯著.")},
          {u"880", u"  " + Sub(u'6', u"260-03/$1") + Sub(u'a', u"北京 :") + Sub(u'c', u"2009.")}},
         u"乔布斯的秘密日记",
         u"9787508617725",
         u"莱昂斯",
         u"2009",
         u"CNY29.00"},
        // An 880 in another script (Cyrillic) leaves the linked field's own text.
        {"OtherScriptsKeepTheLinkedField",
         {{u"245", u"10" + Sub(u'6', u"880-01") + Sub(u'a', u"Voina i mir /")},
          {u"880", u"10" + Sub(u'6', u"245-01/(N") + Sub(u'a', u"Война и мир /")}},
         u"Voina i mir",
         u"",
         u"",
         u"",
         u""},
        // 010 is the LCCN in MARC 21, never an ISBN.
        {"LccnIsNoIsbn",
         {{u"010", u"  " + Sub(u'a', u"  2001012345")}, {u"245", u"10" + Sub(u'a', u"Rules")}},
         u"Rules",
         u"",
         u"",
         u"",
         u""},
    };
    for (const RowCase& c : cases) {
        const std::u16string record = BuildRecord(c.fields, u"00000cam a2200000 a 4500");
        const Decode::ResultRow row = Decode::BuildResultRow(record, nullptr, Decode::RecordEncoding::Gbk);
        EXPECT_EQ(row[Decode::kTitleColumn], c.title) << c.name << ": " << Utf8(row[0]);
        EXPECT_EQ(row[Decode::kStandardNumberColumn], c.number) << c.name;
        EXPECT_EQ(row[Decode::kAuthorColumn], c.author) << c.name;
        EXPECT_EQ(row[Decode::kDateColumn], c.date) << c.name;
        EXPECT_EQ(row[Decode::kPriceColumn], c.price) << c.name;
    }
}

// The non-sorting marks of European UNIMARC records (UTF-8, as their catalogues send them) are no text
// to show; the record keeps them.
TEST(BuildResultRow, NonSortingMarksAreLeftOutOfTheCells) {
    const std::u16string record = Decode::RecordCountedIn(
        BuildRecord({{u"200", u"1 " + Sub(u'a', u"\u0098Le \u009Cmonde") + Sub(u'f', u"\u0098La\u009C Fontaine")}}),
        Decode::RecordEncoding::Gbk, Decode::RecordEncoding::Utf8);
    const Decode::ResultRow row = Decode::BuildResultRow(record, nullptr, Decode::RecordEncoding::Utf8);
    EXPECT_EQ(row[Decode::kTitleColumn], u"Le monde");
    EXPECT_EQ(row[Decode::kAuthorColumn], u"La Fontaine");
    EXPECT_NE(row[Decode::kRecordColumn].find(u"\u0098Le \u009Cmonde"), std::u16string::npos);
}

TEST(BuildResultRow, UnreadableRecordKeepsOnlyTheRecordCellAndReportsWhy) {
    const std::u16string record = u"00024nam0 2200025   450 ";
    std::string failure;
    const Decode::ResultRow row = Decode::BuildResultRow(record, &failure, Decode::RecordEncoding::Gbk);
    for (std::size_t column = 0; column < Decode::kResultColumnCount; ++column) {
        EXPECT_EQ(row[column], column == Decode::kRecordColumn ? record : u"") << column;
    }
    EXPECT_NE(failure, "");
}

TEST(BuildResultRow, FailedLookupEmptiesOnlyItsOwnCell) {
    // The 010 entry's length is not a number: ISBN and price fall back, the title still reads.
    std::u16string record = BuildRecord({
        {u"010", u"  " + Sub(u'a', u"978-7-111-07919-4") + Sub(u'd', u"CNY1.00")},
        {u"020", u"  " + Sub(u'a', u"9780131103627")},
        {u"200", u"1 " + Sub(u'a', u"书")},
    });
    record.replace(24 + 3, 4, u"00?0");
    std::string failure;
    const Decode::ResultRow row = Decode::BuildResultRow(record, &failure, Decode::RecordEncoding::Gbk);
    EXPECT_EQ(row[Decode::kTitleColumn], u"书");
    EXPECT_EQ(row[Decode::kStandardNumberColumn], u"9780131103627");
    EXPECT_EQ(row[Decode::kPriceColumn], u"");
    EXPECT_NE(failure, "");
}

TEST(BuildResultRow, ReadableRecordReportsNoFailure) {
    std::string failure = "untouched";
    Decode::BuildResultRow(TestRecords::kWorkedExample, &failure, Decode::RecordEncoding::Gbk);
    EXPECT_EQ(failure, "untouched");
}

TEST(BuildResultRow, WorkedExampleRow) {
    const Decode::ResultRow row = Decode::BuildResultRow(TestRecords::kWorkedExample, nullptr, Decode::RecordEncoding::Gbk);
    EXPECT_EQ(row[0], u"数据结构");
    EXPECT_EQ(row[1], u"978-7-111-12345-6");
    EXPECT_EQ(row[2], u"王明 编著");
    EXPECT_EQ(row[3], u"");
    EXPECT_EQ(row[4], u"CNY45.00");
    EXPECT_EQ(row[Decode::kRecordColumn], TestRecords::kWorkedExample);
    // The record's text moved in gives the same row.
    std::u16string text = TestRecords::kWorkedExample;
    EXPECT_EQ(Decode::BuildResultRow(std::move(text), nullptr, Decode::RecordEncoding::Gbk), row);
}

}  // namespace
