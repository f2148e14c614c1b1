// Real records that nobody here wrote, and the project's own fixture files.
#include "Decode.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using TestRecords::FixturePath;
using TestRecords::ReadFileBytes;
using TestRecords::SamplesDir;
using TestRecords::Utf8;

std::vector<std::u16string> ReadRecords(const std::filesystem::path& path, Decode::FileEncoding encoding) {
    const std::string bytes = ReadFileBytes(path);
    std::vector<std::u16string> records;
    for (const std::string_view piece : Decode::SplitRecordFile(bytes)) {
        try {
            records.push_back(Decode::RecordFileText(piece, encoding));
        } catch (const Decode::RecordError&) {
            // Too long for ISO 2709's numbers: refused as it is read, which is failing cleanly.
        }
    }
    return records;
}

// Every routine either gives its text or throws RecordError: nothing else escapes, nothing crashes.
void RenderEverything(const std::u16string& record) {
    Decode::BuildResultRow(record, nullptr, Decode::RecordEncoding::Gbk);
    try {
        Decode::MarcToDanchenPaste(Decode::MarcToDisplayText(record, Decode::RecordEncoding::Gbk));
    } catch (const Decode::RecordError&) {
    }
    try {
        Decode::MarcToJinpanPaste(record, Decode::RecordEncoding::Gbk);
    } catch (const Decode::RecordError&) {
    }
}

TEST(SampleRecords, EveryRecordOfEverySampleFileRendersOrFailsCleanly) {
    if (!std::filesystem::is_directory(SamplesDir())) {
        GTEST_SKIP() << "no sample records at " << SamplesDir();
    }
    std::size_t files = 0;
    std::size_t records = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SamplesDir())) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".md" || extension == ".json")
            continue;
        ++files;
        // GBK files read as GBK are what the service sends; anything read the other way is damaged input.
        for (const auto encoding : {Decode::FileEncoding::Gbk, Decode::FileEncoding::Utf8}) {
            for (const std::u16string& record : ReadRecords(entry.path(), encoding)) {
                ++records;
                EXPECT_NO_THROW(RenderEverything(record)) << entry.path();
            }
        }
    }
    EXPECT_GT(files, 0u);
    EXPECT_GT(records, 0u);
}

// What one form writes of a record, or that it refused it; and what it counted.
struct Written {
    std::string bytes;
    bool refused = false;
    std::size_t irregular = 0;
    std::size_t dropped = 0;
    std::size_t emptyFields = 0;
    std::size_t replaced = 0;
    std::size_t nonSorting = 0;
    bool operator==(const Written&) const = default;
};

template <typename Write>
Written WriteOne(Write write) {
    Written written;
    Decode::ExportNotes notes;
    try {
        write(written.bytes, notes);
    } catch (const Decode::RecordError&) {
        written.refused = true;
    }
    written.irregular = notes.irregular;
    written.dropped = notes.dropped;
    written.emptyFields = notes.emptyFields;
    written.replaced = notes.replaced;
    written.nonSorting = notes.nonSorting;
    return written;
}

// The standard forms, MARCXML and MARC text read a record as a value from its bytes where they lie as its
// numbers say, and from its text otherwise: either way they write what reading its text writes, byte for byte, for every
// record of every sample and fixture file read either way (damaged, unordered, cut, mis-encoded ones too).
TEST(SampleRecords, TheFormsOfARecordsBytesAreThoseOfItsText) {
    std::vector<std::filesystem::path> files = {FixturePath("catalogue.iso"), FixturePath("damaged.iso")};
    if (std::filesystem::is_directory(SamplesDir())) {
        for (const auto& entry : std::filesystem::directory_iterator(SamplesDir())) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".md" && extension != ".json")
                files.push_back(entry.path());
        }
    }
    std::size_t records = 0;
    for (const std::filesystem::path& file : files) {
        const std::string bytes = ReadFileBytes(file);
        for (const auto encoding : {Decode::FileEncoding::Gbk, Decode::FileEncoding::Utf8}) {
            for (const std::string_view piece : Decode::SplitRecordFile(bytes)) {
                Iso2709::Record record(Decode::RecordEncoding::Gbk);
                try {
                    record = Decode::RecordOfFile(piece, encoding);
                } catch (const Decode::RecordError&) {
                    continue;  // refused as it is read
                }
                ++records;
                const std::u16string text = record.Text();
                const auto counts = record.Counts();
                const std::string where = file.filename().string() + " #" + std::to_string(records);
                EXPECT_EQ(WriteOne([&](std::string& out, Decode::ExportNotes& notes) {
                              Decode::AppendStandardRecord(record, out, &notes);
                          }),
                          WriteOne([&](std::string& out, Decode::ExportNotes& notes) {
                              Decode::AppendStandardRecord(text, out, nullptr, counts, &notes);
                          }))
                    << where;
                EXPECT_EQ(WriteOne([&](std::string& out, Decode::ExportNotes& notes) {
                              Decode::AppendUtf8StandardRecord(record, out, &notes);
                          }),
                          WriteOne([&](std::string& out, Decode::ExportNotes& notes) {
                              Decode::AppendUtf8StandardRecord(text, out, counts, &notes);
                          }))
                    << where;
                EXPECT_EQ(WriteOne([&](std::string& out, Decode::ExportNotes& notes) {
                              Decode::AppendMarcXmlRecord(record, out, notes);
                          }),
                          WriteOne([&](std::string& out, Decode::ExportNotes& notes) {
                              Decode::AppendMarcXmlRecord(text, out, notes, counts);
                          }))
                    << where;
                EXPECT_EQ(WriteOne([&](std::string& out, Decode::ExportNotes&) { Decode::AppendMarcText(record, out, nullptr); }),
                          WriteOne([&](std::string& out, Decode::ExportNotes&) { out = Utf8(Decode::MarcTextOf(text, counts)); }))
                    << where;
            }
        }
    }
    EXPECT_GT(records, 40u);
}

struct TitleCase {
    const char* file;
    std::vector<std::u16string> titles;  // 200 $a of each record, in file order
};

TEST(SampleRecords, GbkCnmarcRecordsGiveTheTitlesTheir200aHolds) {
    if (!std::filesystem::is_directory(SamplesDir())) {
        GTEST_SKIP() << "no sample records at " << SamplesDir();
    }
    const std::u16string nlc = u"中国房地产统计年鉴";
    const std::u16string openilas = u"妙管理的218个小建议";
    const std::vector<std::u16string> cbip = {u"信息通信网络建设安全管理概要", u"软件加密与解密",
                                              u"Cisco OSPF命令与配置手册",
                                              u"After effects影视合成与特效火星风暴"};
    std::vector<std::u16string> combined = {openilas, nlc};
    combined.insert(combined.end(), cbip.begin(), cbip.end());
    const TitleCase cases[] = {
        {"ltianan-datatransfer__cnmarc_nlc_gbk.iso", {nlc}},
        {"1000copy-openilas__cnmarc_gbk_repaired.iso", {openilas}},
        {"brainsoon-unidentified__cnmarc_cbip_gbk_4recs.iso", cbip},
        {"COMBINED__cnmarc_gbk_6recs.iso", combined},
    };
    for (const TitleCase& c : cases) {
        const auto records = ReadRecords(SamplesDir() / c.file, Decode::FileEncoding::Gbk);
        ASSERT_EQ(records.size(), c.titles.size()) << c.file;
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(Decode::GetMarcField(records[i], u"200a", Decode::RecordEncoding::Gbk), c.titles[i]) << c.file << " #" << i + 1;
            EXPECT_TRUE(Decode::BuildResultRow(records[i], nullptr, Decode::RecordEncoding::Gbk)[Decode::kTitleColumn].starts_with(c.titles[i]))
                << c.file << " #" << i + 1;
        }
    }
    // The 200 $h of the NLC record joins the title in the grid.
    const auto nlcRecord = ReadRecords(SamplesDir() / cases[0].file, Decode::FileEncoding::Gbk);
    EXPECT_EQ(Decode::BuildResultRow(nlcRecord[0], nullptr, Decode::RecordEncoding::Gbk)[Decode::kTitleColumn], nlc + u"(1999)");
}

TEST(FixtureRecords, EveryCatalogueRecordGivesARowWithATitle) {
    const auto records = ReadRecords(FixturePath("catalogue.iso"), Decode::FileEncoding::Gbk);
    ASSERT_GE(records.size(), 30u);
    std::size_t marc21 = 0;
    for (const std::u16string& record : records) {
        std::string failure;
        const Decode::ResultRow row = Decode::BuildResultRow(record, &failure, Decode::RecordEncoding::Gbk);
        EXPECT_EQ(failure, "") << Utf8(record);
        EXPECT_NE(row[Decode::kTitleColumn], u"") << Utf8(record);
        EXPECT_NO_THROW(Decode::MarcToJinpanPaste(record, Decode::RecordEncoding::Gbk)) << Utf8(record);
        if (Decode::GetMarcField(record, u"245a", Decode::RecordEncoding::Gbk) != u"")
            ++marc21;
    }
    EXPECT_GE(marc21, 2u);
}

TEST(FixtureRecords, CatalogueHoldsTheCasesItIsMadeFor) {
    const auto records = ReadRecords(FixturePath("catalogue.iso"), Decode::FileEncoding::Gbk);
    std::vector<Decode::ResultRow> rows;
    for (const std::u16string& record : records)
        rows.push_back(Decode::BuildResultRow(record, nullptr, Decode::RecordEncoding::Gbk));
    const auto rowWithNumber = [&rows](std::u16string_view number) -> const Decode::ResultRow* {
        for (const auto& row : rows) {
            if (row[Decode::kStandardNumberColumn] == number)
                return &row;
        }
        return nullptr;
    };
    const auto* isbn10 = rowWithNumber(u"7-5360-1234-X");
    ASSERT_NE(isbn10, nullptr);
    EXPECT_EQ((*isbn10)[Decode::kTitleColumn], u"岭南童谣选");
    const auto* unified = rowWithNumber(u"16144·1234");
    ASSERT_NE(unified, nullptr);
    const auto* serial = rowWithNumber(u"1003-2797");
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(Decode::GetMarcField((*serial)[Decode::kRecordColumn], u"011d", Decode::RecordEncoding::Gbk), u"€18.00");
    const auto* repeated = rowWithNumber(u"978-7-302-55555-1");
    ASSERT_NE(repeated, nullptr);
    EXPECT_EQ((*repeated)[Decode::kTitleColumn], u"信息检索/理论与实践");
}

TEST(FixtureRecords, EveryDamagedRecordFailsOrGivesNoTitle) {
    const auto records = ReadRecords(FixturePath("damaged.iso"), Decode::FileEncoding::Gbk);
    ASSERT_GE(records.size(), 4u);
    for (const std::u16string& record : records) {
        std::string failure;
        const Decode::ResultRow row = Decode::BuildResultRow(record, &failure, Decode::RecordEncoding::Gbk);
        EXPECT_TRUE(!failure.empty() || row[Decode::kTitleColumn].empty()) << Utf8(record);
        EXPECT_NO_THROW(RenderEverything(record));
    }
}

}  // namespace
