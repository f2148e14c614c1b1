// The command-line tool as a whole process: its output, its messages and its exit status.
#include "Decode.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TestRecords::FixturePath;
using TestRecords::ReadFileBytes;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

class BrevoraMarc : public ::testing::Test {
  protected:
    static std::string Quote(const std::string& arg) {
        std::string out = "'";
        for (const char c : arg)
            out += (c == '\'') ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }

    ToolRun Tool(const std::vector<std::string>& args) const {
        std::string command = Quote(BREVORA_MARC_PATH);
        for (const std::string& arg : args)
            command += " " + Quote(arg);
        const fs::path out = dir_ / "stdout";
        const fs::path err = dir_ / "stderr";
        command += " >" + Quote(out.string()) + " 2>" + Quote(err.string());
        ToolRun run;
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = ReadFileBytes(out);
        run.err = ReadFileBytes(err);
        return run;
    }

    fs::path WriteFile(const std::string& name, const std::string& bytes) const {
        return dir_.Write(name, bytes);
    }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t from = 0;
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
            lines.push_back(text.substr(from, at - from));
            from = at + 1;
        }
        if (from < text.size())
            lines.push_back(text.substr(from));
        return lines;
    }

    TestRecords::ScratchDir dir_;
};

TEST_F(BrevoraMarc, RowsOfTheCataloguePrintOneLinePerRecordAndExitZero) {
    const ToolRun run = Tool({"rows", FixturePath("catalogue.iso").string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const auto lines = Lines(run.out);
    const auto records = Decode::SplitRecordFile(ReadFileBytes(FixturePath("catalogue.iso")));
    ASSERT_EQ(lines.size(), records.size());
    EXPECT_EQ(lines[0], "数据结构与算法分析\t978-7-111-07919-4\t王明，李华编著\t2024\tCNY59.00");
}

TEST_F(BrevoraMarc, DamagedRecordsAreNamedOnStandardErrorAndTheRestStillPrint) {
    const std::string good = ReadFileBytes(FixturePath("catalogue.iso"));
    const std::string damaged = ReadFileBytes(FixturePath("damaged.iso"));
    const auto goodRecords = Decode::SplitRecordFile(good);
    const auto damagedRecords = Decode::SplitRecordFile(damaged);
    const fs::path file =
        WriteFile("mixed.iso",
                  std::string(goodRecords[0]) + std::string(damagedRecords[0]) + std::string(goodRecords[1]));
    const ToolRun run = Tool({"rows", file.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.out).size(), 2u);
    const auto errors = Lines(run.err);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("record 2 "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("no field terminator"), std::string::npos) << errors[0];
}

TEST_F(BrevoraMarc, EveryDamagedRecordGivesOneErrorLineInEveryMode) {
    const std::size_t count = Decode::SplitRecordFile(ReadFileBytes(FixturePath("damaged.iso"))).size();
    for (const char* mode : {"rows", "text", "danchen", "jinpan"}) {
        const ToolRun run = Tool({mode, FixturePath("damaged.iso").string()});
        EXPECT_EQ(run.status, 1) << mode;
        const auto errors = Lines(run.err);
        EXPECT_GE(errors.size(), 3u) << mode;
        EXPECT_LE(errors.size(), count) << mode;
    }
}

TEST_F(BrevoraMarc, TextSeparatesRecordsWithOneEmptyLine) {
    const std::string record = Decode::TextToGbk(TestRecords::kWorkedExample);
    const ToolRun run = Tool({"text", WriteFile("two.iso", record + record).string()});
    EXPECT_EQ(run.status, 0);
    const std::string text = Decode::TextToUtf8(Decode::MarcToDisplayText(TestRecords::kWorkedExample));
    EXPECT_EQ(run.out, text + "\r\n\r\n" + text + "\r\n");
}

TEST_F(BrevoraMarc, PasteModesPrintOneRecordPerLineWithControlCharacters) {
    const std::string record = Decode::TextToGbk(TestRecords::kWorkedExample);
    const fs::path file = WriteFile("one.iso", record);
    const ToolRun danchen = Tool({"danchen", file.string()});
    EXPECT_EQ(danchen.status, 0);
    EXPECT_EQ(danchen.out, Decode::TextToUtf8(Decode::MarcToDanchenPaste(
                               Decode::MarcToDisplayText(TestRecords::kWorkedExample))) +
                               "\n");
    const ToolRun jinpan = Tool({"jinpan", file.string()});
    EXPECT_EQ(jinpan.status, 0);
    EXPECT_EQ(jinpan.out, Decode::TextToUtf8(Decode::MarcToJinpanPaste(TestRecords::kWorkedExample)) + "\n");
}

TEST_F(BrevoraMarc, Utf8FileOfOneRecordPerLineAsTheExportWritesThem) {
    // Record strings as the service sends them, without their final terminators, one per CR LF line.
    std::u16string record = TestRecords::kWorkedExample;
    record.resize(record.size() - 2);
    const std::string line = Decode::TextToUtf8(record) + "\r\n";
    const fs::path file = WriteFile("export.txt", line + line);
    const ToolRun run = Tool({"--encoding", "utf-8", "rows", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string("数据结构\t978-7-111-12345-6\t王明 编著\t\tCNY45.00\n") +
                           "数据结构\t978-7-111-12345-6\t王明 编著\t\tCNY45.00\n");
    // The same bytes read as GBK count the wrong bytes, and the Chinese text comes out garbled.
    const ToolRun asGbk = Tool({"rows", file.string()});
    EXPECT_NE(asGbk.out, run.out);
}

TEST_F(BrevoraMarc, FileThatCannotBeOpenedExitsTwoWithAMessage) {
    const ToolRun run = Tool({"rows", (dir_ / "missing.iso").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("cannot open"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("missing.iso"), std::string::npos) << run.err;

    const ToolRun directory = Tool({"rows", dir_.Path().string()});
    EXPECT_EQ(directory.status, 2) << directory.err;
}

TEST_F(BrevoraMarc, WrongArgumentsPrintUsageAndExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"rows"}, {"list", "x"}, {"--encoding", "latin1", "rows", "x"}, {"rows", "a", "b"}};
    for (const auto& args : cases) {
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
    }
}

TEST_F(BrevoraMarc, EmptyFileHasNoRecordsAndExitsZero) {
    const ToolRun run = Tool({"rows", WriteFile("empty.iso", "").string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
}

}  // namespace
