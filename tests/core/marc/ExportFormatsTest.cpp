// The table of export formats: the save dialog's types in their order, brevora-marc's words, and one
// export written through a row as the row says (appended or replaced, empty rows kept or not).
#include "marc/ExportFormats.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Decode::RecordEncoding;

// Rows are numbered from zero in the order of the filter string, which gives caption and pattern
// in turn: MARCXML is row 3 and the UTF-8 ISO 2709 type row 4. Moving a row breaks the index
// lookups in these tests.
TEST(ExportFormats, TheDialogOffersItsFiveTypesInOrder) {
    EXPECT_EQ(Decode::ExportDialogFilter(),
              u"(ISO2709格式)|*.ISO|文本形式|*.txt|标准ISO 2709|*.mrc|MARCXML|*.xml|标准ISO 2709 UTF-8|*.mrc");
    ASSERT_NE(Decode::DialogFormat(3), nullptr);
    EXPECT_TRUE(Decode::DialogFormat(3)->replaces);
    EXPECT_EQ(Decode::DialogFormat(4)->output, RecordEncoding::Utf8);
    // Five rows make 4 the last index; one past it or below zero gives null.
    EXPECT_EQ(Decode::DialogFormat(5), nullptr);
    EXPECT_EQ(Decode::DialogFormat(-1), nullptr);
}

TEST(ExportFormats, ToolWordsNameOneRowEachAndTheOutputEncodingChoosesBetweenTheTwoMrc) {
    // Each of these six words must find a row whichever output encoding is asked for; only for mrc
    // is the encoding expected to change the row.
    for (const char* name : {"rows", "text", "danchen", "jinpan", "mrc", "marcxml"}) {
        const Decode::ExportFormat* format = Decode::NamedFormat(name, RecordEncoding::Utf8);
        ASSERT_NE(format, nullptr) << name;
        EXPECT_EQ(format->name, name);
        EXPECT_EQ(Decode::NamedFormat(name, RecordEncoding::Gbk) != nullptr, true) << name;
    }
    EXPECT_EQ(Decode::NamedFormat("mrc", RecordEncoding::Gbk)->caption, u"标准ISO 2709");
    EXPECT_EQ(Decode::NamedFormat("mrc", RecordEncoding::Utf8)->caption, u"标准ISO 2709 UTF-8");
    EXPECT_EQ(Decode::NamedFormat("iso", RecordEncoding::Gbk), nullptr);
    EXPECT_EQ(Decode::NamedFormat("", RecordEncoding::Gbk), nullptr);  // the dialog-only rows have no word
}

TEST(ExportFormats, AnExportAppendsOrReplacesAsItsRowSaysAndCountsWhatItLeftOut) {
    TestRecords::ScratchDir dir;
    const std::u16string record = TestRecords::kWorkedExample;
    const std::vector<std::u16string_view> records = {record, u"damaged"};
    Decode::ExportNotes notes;

    const std::string lines = (dir / "out.ISO").string();
    Decode::WriteExport(lines, *Decode::DialogFormat(0), records, notes);
    Decode::WriteExport(lines, *Decode::DialogFormat(0), records, notes);
    const std::string once = Decode::ExportBytes(records);
    EXPECT_EQ(TestRecords::ReadFileBytes(lines), once + once);  // appended, every record as a line
    EXPECT_EQ(notes.skipped, 0u);

    const std::string xml = (dir / "out.xml").string();
    Decode::WriteExport(xml, *Decode::DialogFormat(3), records, notes);
    Decode::WriteExport(xml, *Decode::DialogFormat(3), records, notes);
    const std::string document = TestRecords::ReadFileBytes(xml);
    EXPECT_EQ(document.find("<collection"), document.rfind("<collection"));  // replaced: one document
    EXPECT_EQ(notes.skipped, 1u);  // the damaged record left out
}

}  // namespace
