#include "Decode.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using TestRecords::ReadFileBytes;

class MarcExportTest : public ::testing::Test {
  protected:
    TestRecords::ScratchDir dir_;
};

TEST_F(MarcExportTest, EachRecordIsItsGbkBytesThenCrLf) {
    const std::u16string a = TestRecords::kWorkedExample;
    const std::u16string b = u"plain";
    const std::u16string c = u"";
    const std::string bytes = Decode::ExportBytes({a, b, c});
    EXPECT_EQ(bytes, Decode::TextToGbk(a) + "\r\n" + "plain\r\n" + "\r\n");
    // Three records: the sum of their GBK lengths plus six.
    EXPECT_EQ(bytes.size(), Decode::TextToGbk(a).size() + 5 + 0 + 6);
    // Chinese text takes one byte more per character than it has characters.
    EXPECT_EQ(Decode::TextToGbk(a).size(), a.size() + 8);
    // What GBK cannot hold becomes "?".
    EXPECT_EQ(Decode::ExportBytes({u"\u0E15x"}), "?x\r\n");
}

TEST_F(MarcExportTest, SmallRecordGivesTheseBytesExactly) {
    // Written out by hand, not by the converter under test: 中 is D6 D0 in GBK, the euro sign 80, an
    // invisible character GBK cannot hold one "?".
    const std::u16string record =
        u"00031nam0 2200025   450 \x1E"
        u"中€\u200Eab\x1F"
        u"c\x1E\x1D";
    const std::string expected =
        "\x30\x30\x30\x33\x31\x6E\x61\x6D\x30\x20\x32\x32\x30\x30\x30\x32\x35\x20\x20\x20\x34\x35\x30\x20"
        "\x1E\xD6\xD0\x80\x3F\x61\x62\x1F\x63\x1E\x1D\x0D\x0A";
    EXPECT_EQ(Decode::ExportBytes({record}), expected);
    const std::string path = (dir_ / "small.ISO").string();
    Decode::AppendExport(path, {record});
    EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(ExportFailureReason, CommonReasonsInChineseAndNoneForTheRest) {
    const std::pair<int, std::u16string_view> cases[] = {
        {ENOENT, u"文件夹不存在"},
        {ENOSPC, u"磁盘空间不足"},
        {EACCES, u"没有写入权限"},
        {EROFS, u"磁盘或文件夹是只读的"},
        {EISDIR, u"所选的是文件夹，不是文件"},
        {ENAMETOOLONG, u"文件名太长"},
        {EFBIG, u"文件太大"},
        {EINVAL, u"所选的不是普通文件"},
        {EIO, u""},
    };
    for (const auto& [error, reason] : cases)
        EXPECT_EQ(Files::ExportFailureReason(error), reason) << error;
}

TEST_F(MarcExportTest, ExportsAppendToWhatTheFileHolds) {
    const std::string path = (dir_ / "out.ISO").string();
    Decode::AppendExport(path, {u"first"});
    Decode::AppendExport(path, {u"second", u"third"});
    EXPECT_EQ(ReadFileBytes(path), "first\r\nsecond\r\nthird\r\n");
}

TEST_F(MarcExportTest, MissingFolderFailsAndCreatesNothing) {
    const std::string path = (dir_ / "no-such-folder/out.ISO").string();
    try {
        Decode::AppendExport(path, {u"record"});
        FAIL() << "no error";
    } catch (const Files::ExportError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(MarcExportTest, FullDeviceFails) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    EXPECT_THROW(Decode::AppendExport("/dev/full", {u"record"}), Files::ExportError);
}

TEST_F(MarcExportTest, AnythingButARegularFileIsRefusedAtOnce) {
    // A named pipe without a reader would block the export for ever; a folder cannot take records.
    const std::string pipe = (dir_ / "pipe.ISO").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::string folder = (dir_ / "folder.ISO").string();
    fs::create_directory(folder);
    for (const std::string& path : {pipe, folder}) {
        try {
            Decode::AppendExport(path, {u"record"});
            ADD_FAILURE() << path << " was written";
        } catch (const Files::ExportError& e) {
            EXPECT_FALSE(e.Written()) << path;
        }
        EXPECT_TRUE(fs::exists(path)) << path;  // left as it was
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_F(MarcExportTest, WriteThatStopsHalfWayLeavesTheFileAsItWas) {
    // A file-size limit a few bytes above what the file holds makes the write stop part way.
    const std::string path = (dir_ / "out.ISO").string();
    std::ofstream(path, std::ios::binary) << "earlier export\r\n";
    const std::string before = ReadFileBytes(path);
    // The export itself keeps SIGXFSZ from ending the program: the test leaves it as it is.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = before.size() + 10;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_THROW(Decode::AppendExport(path, {TestRecords::kWorkedExample}), Files::ExportError);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(ReadFileBytes(path), before);

    // A file the failed export created is gone again.
    const std::string fresh = (dir_ / "fresh.ISO").string();
    limit.rlim_cur = 10;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_THROW(Decode::AppendExport(fresh, {TestRecords::kWorkedExample}), Files::ExportError);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(MarcExportTest, ReplacingPutsTheNewBytesInPlaceOrLeavesTheOldFileWhole) {
    const std::string path = (dir_ / "out.xml").string();
    Files::ReplaceExportBytes(path, "first");
    EXPECT_EQ(ReadFileBytes(path), "first");
    ::chmod(path.c_str(), 0640);
    Files::ReplaceExportBytes(path, "second, longer");
    EXPECT_EQ(ReadFileBytes(path), "second, longer");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));

    // Through a link: the file it names gets the bytes, the link stays a link.
    const std::string link = (dir_ / "link.xml").string();
    fs::create_symlink(path, link);
    Files::ReplaceExportBytes(link, "third");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(path), "third");

    // A write that stops part way: the old file is whole and nothing else is left beside it.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_THROW(Files::ReplaceExportBytes(path, "fourth, too long for the limit"), Files::ExportError);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(ReadFileBytes(path), "third");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 2);

    // A folder is refused and a missing folder fails; neither leaves anything.
    fs::create_directory(dir_ / "folder.xml");
    EXPECT_THROW(Files::ReplaceExportBytes((dir_ / "folder.xml").string(), "x"), Files::ExportError);
    EXPECT_THROW(Files::ReplaceExportBytes((dir_ / "none" / "out.xml").string(), "x"), Files::ExportError);
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.xml"));
}

// The three ways an export opens its file: appended lines (the description's types and the not-found
// list), appended pieces (standard ISO 2709), and a replacement (MARCXML).
struct Writer {
    const char* name;
    void (*write)(const std::string& path, std::string_view bytes);
};
const Writer kWriters[] = {
    {"AppendExport", [](const std::string& path, std::string_view bytes) {
         Decode::AppendExport(path, {Decode::GbkToText(bytes.substr(0, bytes.size() - 2))});  // adds CR LF
     }},
    {"Files::AppendExportPieces", [](const std::string& path, std::string_view bytes) {
         Files::AppendExportPieces(path, [bytes, given = false](std::string& out) mutable {
             if (given)
                 return false;
             out.assign(bytes);
             return given = true;
         });
     }},
    {"Files::ReplaceExportBytes", [](const std::string& path, std::string_view bytes) {
         Files::ReplaceExportBytes(path, bytes);
     }},
};

TEST_F(MarcExportTest, DanglingLinkIsWrittenThroughByEveryWriter) {
    for (const Writer& writer : kWriters) {
        const fs::path folder = dir_ / writer.name;
        fs::create_directory(folder);
        // The link names a file that does not exist yet, relative to the link's own folder.
        fs::create_directory(folder / "real");
        fs::create_symlink("real/out.ISO", folder / "out.ISO");
        writer.write((folder / "out.ISO").string(), "record\r\n");
        EXPECT_TRUE(fs::is_symlink(folder / "out.ISO")) << writer.name;
        EXPECT_EQ(ReadFileBytes(folder / "real" / "out.ISO"), "record\r\n") << writer.name;

        // A link into a folder that does not exist, and links that go round, fail at once, leaving them.
        fs::create_symlink("none/out.ISO", folder / "nowhere.ISO");
        fs::create_symlink("round-b.ISO", folder / "round-a.ISO");
        fs::create_symlink("round-a.ISO", folder / "round-b.ISO");
        const std::pair<const char*, int> refused[] = {{"nowhere.ISO", ENOENT}, {"round-a.ISO", ELOOP}};
        for (const auto& [name, error] : refused) {
            try {
                writer.write((folder / name).string(), "record\r\n");
                ADD_FAILURE() << writer.name << " wrote through " << name;
            } catch (const Files::ExportError& e) {
                EXPECT_EQ(e.Error(), error) << writer.name << " " << name;
                EXPECT_FALSE(Files::ExportFailureReason(e.Error()).empty()) << name;
            }
            EXPECT_TRUE(fs::is_symlink(folder / name)) << writer.name << " " << name;
        }
        EXPECT_FALSE(fs::exists(folder / "none"));
    }
}

TEST_F(MarcExportTest, ReplacementRemovesWhatKilledExportsLeftButNotWhatIsInTheMaking) {
    const std::string path = (dir_ / "out.xml").string();
    std::ofstream(path + ".brevora-Ab12Cd") << "half of an export killed half-way";
    std::ofstream(dir_ / "other.xml.brevora-Zz9yX8") << "another file's leftover, same folder";
    std::ofstream(dir_ / "notes.brevora-x") << "not a name of ours";
    std::ofstream(dir_ / "kept.txt") << "the cataloguer's own";
    // An export under way in another program holds its new file locked.
    const std::string making = path + ".brevora-Mk34Ng";
    const int held = ::open(making.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    Files::ReplaceExportBytes(path, "whole");
    EXPECT_EQ(ReadFileBytes(path), "whole");
    EXPECT_FALSE(fs::exists(path + ".brevora-Ab12Cd"));
    EXPECT_FALSE(fs::exists(dir_ / "other.xml.brevora-Zz9yX8"));
    EXPECT_TRUE(fs::exists(making));
    EXPECT_TRUE(fs::exists(dir_ / "notes.brevora-x"));
    EXPECT_TRUE(fs::exists(dir_ / "kept.txt"));
    ::close(held);
}

TEST(ExportFolder, TextBeforeTheLastSeparatorAfterTheFirstCharacter) {
    const std::pair<std::u16string, std::optional<std::u16string>> cases[] = {
        {u"C:\\data\\out.ISO", u"C:\\data"},
        {u"C:\\out.ISO", u"C:"},
        {u"/home/lib/exports/out.ISO", u"/home/lib/exports"},
        {u"/tmp/a\\b.txt", u"/tmp"},  // a backslash in a file name here
        {u"/tmp/a\\b/c.txt", u"/tmp/a\\b"},
        {u"out.ISO", std::nullopt},
        {u"/out.ISO", std::nullopt},
        {u"\\out.ISO", std::nullopt},
    };
    for (const auto& [path, folder] : cases) {
        EXPECT_EQ(Files::ExportFolder(path), folder) << TestRecords::Utf8(path);
    }
}

}  // namespace
