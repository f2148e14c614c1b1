// The table of export formats: the save dialog's types in their order, brevora-marc's words, and one
// export written through a row as the row says (appended or replaced, empty rows kept or not).
#include "export/ExportFormats.h"
#include "marc/MarcExport.h"
#include "marc/RecordComposer.h"
#include "marc/RecordError.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Decode::RecordEncoding;

// An export of `records`, record i counted in `counts[i]` (GBK where `counts` is shorter).
void WriteExport(const std::string& path, const Export::ExportFormat& format,
                 const std::vector<std::u16string_view>& records, const std::vector<RecordEncoding>& counts,
                 Decode::ExportNotes& notes) {
    std::vector<Iso2709::Record> held;
    for (std::size_t i = 0; i < records.size(); ++i)
        held.push_back(Iso2709::Record::OfText(records[i], i < counts.size() ? counts[i] : RecordEncoding::Gbk));
    WriteExport(
        path, format, records.size(), [&held](std::size_t i) { return &held[i]; }, notes);
}

TEST(ExportFormats, TheDialogOffersItsSixTypesInOrder) {
    EXPECT_EQ(Export::ExportDialogFilter(),
              u"(ISO2709格式)|*.ISO|文本形式|*.txt|标准ISO 2709|*.mrc|MARCXML|*.xml|标准ISO 2709 UTF-8|*.mrc|MARC文本|*.mrk");
    ASSERT_NE(Export::DialogFormat(3), nullptr);
    EXPECT_TRUE(Export::DialogFormat(3)->replaces);
    EXPECT_EQ(Export::DialogFormat(4)->output, RecordEncoding::Utf8);
    EXPECT_TRUE(Export::DialogFormat(5)->replaces);  // MARC text: a whole file
    EXPECT_EQ(Export::DialogFormat(6), nullptr);
    EXPECT_EQ(Export::DialogFormat(-1), nullptr);
}

TEST(ExportFormats, ToolWordsNameOneRowEachAndTheOutputEncodingChoosesBetweenTheTwoMrc) {
    for (const char* name : {"iso", "txt", "rows", "text", "danchen", "jinpan", "mrc", "marcxml", "mrk"}) {
        const Export::ExportFormat* format = Export::NamedFormat(name, RecordEncoding::Utf8);
        ASSERT_NE(format, nullptr) << name;
        EXPECT_EQ(format->name, name);
        EXPECT_EQ(Export::NamedFormat(name, RecordEncoding::Gbk) != nullptr, true) << name;
    }
    EXPECT_EQ(Export::NamedFormat("mrc", RecordEncoding::Gbk)->caption, u"标准ISO 2709");
    EXPECT_EQ(Export::NamedFormat("mrc", RecordEncoding::Utf8)->caption, u"标准ISO 2709 UTF-8");
    // Every type the dialog offers has its word, so the tool writes what the dialog does.
    EXPECT_EQ(Export::NamedFormat("iso", RecordEncoding::Utf8)->caption, u"(ISO2709格式)");
    EXPECT_EQ(Export::NamedFormat("txt", RecordEncoding::Utf8)->caption, u"文本形式");
    for (int type = 0; Export::DialogFormat(type); ++type)
        EXPECT_FALSE(Export::DialogFormat(type)->name.empty()) << type;
    EXPECT_EQ(Export::NamedFormat("lines", RecordEncoding::Gbk), nullptr);
    EXPECT_EQ(Export::NamedFormat("", RecordEncoding::Gbk), nullptr);
}

TEST(ExportFormats, AnExportAppendsOrReplacesAsItsRowSaysAndCountsWhatItLeftOut) {
    TestRecords::ScratchDir dir;
    const std::u16string record = TestRecords::kWorkedExample;
    const std::vector<std::u16string_view> records = {record, u"damaged"};
    Decode::ExportNotes notes;

    const std::string lines = (dir / "out.ISO").string();
    WriteExport(lines, *Export::DialogFormat(0), records, {}, notes);
    WriteExport(lines, *Export::DialogFormat(0), records, {}, notes);
    const std::string once = Decode::ExportBytes(records);
    EXPECT_EQ(TestRecords::ReadFileBytes(lines), once + once);  // appended, every record as a line
    EXPECT_EQ(notes.skipped, 0u);

    const std::string xml = (dir / "out.xml").string();
    WriteExport(xml, *Export::DialogFormat(3), records, {}, notes);
    WriteExport(xml, *Export::DialogFormat(3), records, {}, notes);
    const std::string document = TestRecords::ReadFileBytes(xml);
    EXPECT_EQ(document.find("<collection"), document.rfind("<collection"));  // replaced: one document
    EXPECT_EQ(notes.skipped, 1u);  // the damaged record left out
}

TEST(ExportFormats, ARecordCountedInUtf8IsCountedInGbkOnTheGridsLineAndReadAsItIsByTheOthers) {
    TestRecords::ScratchDir dir;
    const std::vector<Decode::RecordField> fields = {{u"001", u"BRV1"},
                                                     {u"200", u"1 " + TestRecords::Sub(u'a', u"数据结构")}};
    const std::u16string utf8 = Decode::ComposeRecord(u"00000nam0 2200000   450 ", fields, RecordEncoding::Utf8);
    const std::u16string gbk = Decode::ComposeRecord(u"00000nam0 2200000   450 ", fields, RecordEncoding::Gbk);
    ASSERT_NE(utf8, gbk);  // the numbers differ
    EXPECT_EQ(Decode::RecordCountedIn(utf8, RecordEncoding::Utf8, RecordEncoding::Gbk), gbk);
    Decode::ExportNotes notes;
    const std::string lines = (dir / "out.ISO").string();
    WriteExport(lines, *Export::DialogFormat(0), {utf8}, {RecordEncoding::Utf8}, notes);
    EXPECT_EQ(TestRecords::ReadFileBytes(lines), Decode::ExportBytes({gbk}));
    // The standard types read it by its own numbers: the same file as from the GBK-counted record.
    const std::string a = (dir / "a.mrc").string();
    const std::string b = (dir / "b.mrc").string();
    WriteExport(a, *Export::DialogFormat(2), {utf8}, {RecordEncoding::Utf8}, notes);
    WriteExport(b, *Export::DialogFormat(2), {gbk}, {}, notes);
    EXPECT_EQ(TestRecords::ReadFileBytes(a), TestRecords::ReadFileBytes(b));
    EXPECT_EQ(notes.skipped, 0u);
}

// An export long enough to be rendered in many slices on several threads is the records one by one,
// in order, the format's separator only between two written, and its notes those of every record:
// unreadable ones left out (the first slices hold nothing else), empty ones kept as the format says,
// the records with a "?" named by their numbers in the order they come.
TEST(ExportFormats, ALongExportIsItsRecordsOneByOneInOrderAndTheirNotesInOrder) {
    constexpr std::size_t kCount = 6000;
    constexpr std::size_t kDamagedFirst = 40;
    std::vector<Iso2709::Record> held;
    std::vector<std::size_t> replacedNumbers;
    for (std::size_t i = 0; i < kCount; ++i) {
        if (i < kDamagedFirst || i % 997 == 0) {
            held.push_back(Iso2709::Record::OfText(u"damaged", RecordEncoding::Gbk));
            continue;
        }
        if (i % 500 == 0) {
            held.push_back(Iso2709::Record::OfText(u"", RecordEncoding::Gbk));
            continue;
        }
        // Every 300th title holds a character GBK cannot hold.
        const std::u16string n(std::u16string(u"BRV") + std::u16string(1, u'0' + char16_t(i % 10)));
        std::u16string title = u"数据结构 第" + std::u16string(1, u'一' + char16_t(i % 7)) + u"卷";
        if (i % 300 == 0) {
            title += u"\U0001F4DA";
            replacedNumbers.push_back(i + 1);
        }
        const std::vector<Decode::RecordField> fields = {{u"001", n}, {u"200", u"1 " + TestRecords::Sub(u'a', title)}};
        held.push_back(Iso2709::Record::OfText(
            Decode::ComposeRecord(u"00000nam0 2200000   450 ", fields, RecordEncoding::Gbk), RecordEncoding::Gbk));
    }
    for (int type = 0; Export::DialogFormat(type); ++type) {
        const Export::ExportFormat& format = *Export::DialogFormat(type);
        std::string expected = format.head ? format.head() : std::string();
        std::size_t written = 0;
        std::size_t skipped = 0;
        for (const Iso2709::Record& record : held) {
            if (record.Empty() && !format.keepsEmptyRecords)
                continue;
            Decode::ExportNotes alone;
            std::string bytes;
            try {
                format.render(record, bytes, alone);
            } catch (const Decode::RecordError&) {
                ++skipped;
                continue;
            }
            expected += (written++ > 0 ? std::string(format.between) : std::string()) + bytes;
        }
        expected += format.tail ? format.tail() : std::string();

        Decode::ExportNotes notes;
        const Files::ExportPieces next = Export::FormatPieces(
            format, held.size(), [&held](std::size_t i) { return &held[i]; }, notes);
        std::string got;
        std::size_t largest = 0;
        for (std::string piece; next(piece); piece.clear()) {
            largest = std::max(largest, piece.size());
            got += piece;
        }
        EXPECT_EQ(got, expected) << "type " << type;
        EXPECT_LE(largest, 2 * Files::kExportPieceBytes) << type;
        EXPECT_EQ(notes.skipped, skipped) << type;
        if (!format.keepsEmptyRecords) {  // the grid's lines write a damaged record as it is
            EXPECT_GE(notes.skipped, kDamagedFirst) << type;
        }
        if (format.output == RecordEncoding::Gbk) {
            EXPECT_EQ(notes.replacedRecords, replacedNumbers.size()) << type;
            ASSERT_EQ(notes.firstReplaced.size(), Decode::ExportNotes::kReplacedNamed) << type;
            for (std::size_t k = 0; k < notes.firstReplaced.size(); ++k)
                EXPECT_EQ(notes.firstReplaced[k].number, replacedNumbers[k]) << type;
        }
    }
}

// What ends an export (not a record that cannot be read) comes out of the pieces, and the export's
// threads stop with it.
TEST(ExportFormats, WhatEndsAnExportComesOutOfItsPieces) {
    const Iso2709::Record record = Iso2709::Record::OfText(TestRecords::kWorkedExample, RecordEncoding::Gbk);
    for (const std::size_t failing : {std::size_t{0}, std::size_t{3000}}) {
        Decode::ExportNotes notes;
        const Files::ExportPieces next = Export::FormatPieces(
            *Export::DialogFormat(2), 10000,
            [&](std::size_t i) -> const Iso2709::Record* {
                if (i == failing)
                    throw std::runtime_error("out of memory");
                return &record;
            },
            notes);
        std::string piece;
        EXPECT_THROW(
            while (next(piece)) piece.clear(), std::runtime_error) << failing;
    }
}

}  // namespace
