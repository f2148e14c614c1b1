// Reading an ISBN list file: line ends, encodings, the short-line rule and de-duplication by whole keys.
#include "batch/IsbnListFile.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::u16string>;

struct ListCase {
    const char* name;
    std::string bytes;
    bool dedupe;
    Lines lines;
};

TEST(IsbnListFile, LinesAsTheFileHoldsThem) {
    const ListCase cases[] = {
        {"ShortAndBlankLinesDropped", "\r\n1234\r\n 12 4 \r\n12345\r\n", false, {u"12345"}},
        {"SameLineTwiceWithoutDedupe", "abcdefg\r\nabcdefg\r\n", false, {u"abcdefg", u"abcdefg"}},
        {"SameLineTwiceWithDedupe", "abcdefg\r\nabcdefg\r\n", true, {u"abcdefg"}},
        // Forms of one ISBN are one book: the EAN-13, the ISBN-10, hyphenated, with a price after it,
        // in full-width digits; the first line stands for them.
        {"FormsOfOneIsbnWithDedupe",
         "9787115270757\r\n7-115-27075-9\r\n978-7-115-27075-7 CNY99.00\r\n"
         "\xEF\xBC\x97\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x95\xEF\xBC\x92\xEF\xBC\x97\xEF\xBC\x90\xEF\xBC\x97"
         "\xEF\xBC\x95\xEF\xBC\x99\r\n9791090636071\r\n979-10-90636-07-1\r\n",
         true, {u"9787115270757", u"9791090636071"}},
        {"FormsOfOneIsbnWithoutDedupe", "9787115270757\r\n7-115-27075-9\r\n", false,
         {u"9787115270757", u"7-115-27075-9"}},
        {"SameIsbnTwoWaysFirstLineWins",
         "978-7-5360-1234-5\r\n7-5360-1234-X\r\n",
         true,
         {u"978-7-5360-1234-5"}},
        // A repeat in any form, however far down the list, even with a wrong check digit (which is
        // recomputed): the first line of the key stands.
        {"RepeatsOfEveryFormAnywhereInTheList",
         "7-5360-1234-X\r\n9787115270757\r\nabcdefg\r\n9787536012340\r\n9787536012349\r\n7115270759\r\n", true,
         {u"7-5360-1234-X", u"9787115270757", u"abcdefg"}},
        // Whole keys are compared: 12345 is not taken by 9787111234562, though its digits stand inside.
        {"ShortKeyInsideALongerOneIsKept", "9787111234562\r\n12345\r\n", true, {u"9787111234562", u"12345"}},
        {"LongerKeyAfterAShorterOneIsKept", "23456\r\n9787111234562\r\n", true, {u"23456", u"9787111234562"}},
        {"LineEndsOfEveryKind",
         "aaaaa\r\nbbbbb\rccccc\nddddd",
         false,
         {u"aaaaa", u"bbbbb", u"ccccc", u"ddddd"}},
        {"BlanksTrimmedTabKept", "  9787536012349\tnote  \r\n", false, {u"9787536012349\tnote"}},
        {"GbkText",
         "\xD6\xD0\xCE\xC4\xCA\xE9\xC3\xFB"
         "A\r\n",
         false,
         {u"中文书名A"}},
        {"Utf8WithoutMark",
         "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB9\xA6\xE5\x90\x8D"
         "A\n",
         false,
         {u"中文书名A"}},
        {"Utf8WithMark",
         "\xEF\xBB\xBF"
         "7-5360-1234-X\n",
         false,
         {u"7-5360-1234-X"}},
        {"ChineseCountsAsOneCharacterEach", "\xD6\xD0\xCE\xC4\xCA\xE9\xC3\xFB\r\n", false, {}},
        {"Empty", "", false, {}},
        {"OnlyShortLines", "1\r\n22\r\n    \r\n4444\r\n", true, {}},
    };
    for (const ListCase& c : cases) {
        const Batch::IsbnListRead read = Batch::ReadIsbnList(c.bytes, c.dedupe);
        EXPECT_EQ(read.outcome, Batch::ListOutcome::Read) << c.name;
        EXPECT_EQ(read.lines, c.lines) << c.name;
    }
}

// Bytes of `text` in UTF-16, little-endian or big-endian.
std::string Utf16(std::u16string_view text, bool little) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

TEST(IsbnListFile, EachEncodingCataloguersSaveIn) {
    const std::u16string notes = u"9787536012349\t图录\r\n7-5360-1234-X\t丛书·备注\r\n";
    const Lines noted = {u"9787536012349\t图录", u"7-5360-1234-X\t丛书·备注"};
    const ListCase cases[] = {
        // GBK whose bytes happen to be well-formed UTF-8 too ("图录" would read "ͼ¼").
        {"GbkThatIsAlsoUtf8", "978753601234X \xCD\xBC\xC2\xBC\r\n", false, {u"978753601234X 图录"}},
        {"GbkRepeatedNoteAlsoUtf8", "9787536012349 \xCD\xBC\xC2\xBC\xCD\xBC\xC2\xBC\r\n", false,
         {u"9787536012349 图录图录"}},
        {"ShortUtf8Note", "9787536012349 \xE4\xB8\xAD\xE6\x96\x87\n", false, {u"9787536012349 中文"}},
        {"GbkNoteAlsoUtf8AfterTab", "9787536012349\t\xCD\xBC\xC2\xBC\n", false, {u"9787536012349\t图录"}},
        {"GbkNotes",
         "9787536012349\t\xCD\xBC\xC2\xBC\r\n7-5360-1234-X\t\xB4\xD4\xCA\xE9\xA1\xA4\xB1\xB8\xD7\xA2\r\n",
         false,
         noted},
        // GB 18030's four-byte form: U+20000, a character GBK lacks.
        {"Gb18030FourByte", "9787536012349 \x95\x32\x82\x36\r\n", false, {u"9787536012349 \U00020000"}},
        {"Utf8Notes",
         "9787536012349\t\xE5\x9B\xBE\xE5\xBD\x95\r\n7-5360-1234-X\t\xE4\xB8\x9B\xE4\xB9\xA6\xC2\xB7"
         "\xE5\xA4\x87\xE6\xB3\xA8\r\n",
         false,
         noted},
        {"Utf8MarkAndNotes", "\xEF\xBB\xBF" "9787536012349\t\xE5\x9B\xBE\xE5\xBD\x95\n", false,
         {u"9787536012349\t图录"}},
        // Also well-formed GBK ("D脺sseldorf"), but a Latin letter among Latin letters fits better.
        {"Utf8LatinLetters", "D\xC3\xBCsseldorf 3-540\n", false, {u"Düsseldorf 3-540"}},
        {"Utf16LittleEndianWithMark", "\xFF\xFE" + Utf16(notes, true), false, noted},
        {"Utf16BigEndianWithMark", "\xFE\xFF" + Utf16(notes, false), false, noted},
        {"Utf16LittleEndianWithoutMark", Utf16(notes, true), false, noted},
        {"Utf16DedupeByKey", "\xFF\xFE" + Utf16(u"978-7-5360-1234-5\r\n7-5360-1234-X\r\n", true), true,
         {u"978-7-5360-1234-5"}},
        // One NUL byte in a GBK list: every line is kept, the NUL with its line.
        {"OneNulKeepsEveryLine",
         "9787536012349\r\n97875" + std::string(1, '\0') + "36\r\n7-5360-1234-X\r\n",
         false,
         {u"9787536012349", std::u16string(u"97875\0" "36", 8), u"7-5360-1234-X"}},
    };
    for (const ListCase& c : cases) {
        const Batch::IsbnListRead read = Batch::ReadIsbnList(c.bytes, c.dedupe);
        EXPECT_EQ(read.outcome, Batch::ListOutcome::Read) << c.name;
        EXPECT_EQ(read.lines, c.lines) << c.name;
    }
}

TEST(IsbnListFile, BinaryOrMissingFileGivesNoLines) {
    static constexpr char kElf[] = "\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x3E\0 9787536012349\r\n";
    static constexpr char kPng[] = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0\0\0\x01\0\x08\x06\0\0\0";
    const std::string elf(kElf, sizeof kElf - 1);
    const std::string png(kPng, sizeof kPng - 1);
    // A UTF-8 byte-order mark in front of a program is a program all the same.
    const std::string markedElf = "\xEF\xBB\xBF" + elf;
    for (const std::string& bytes : {elf, png, markedElf}) {
        const Batch::IsbnListRead read = Batch::ReadIsbnList(bytes, false);
        EXPECT_EQ(read.outcome, Batch::ListOutcome::NotText);
        EXPECT_TRUE(read.lines.empty());
    }
    EXPECT_EQ(Batch::ReadIsbnListFile("/nonexistent/isbn.txt", true).outcome, Batch::ListOutcome::CannotOpen);
    const TestRecords::ScratchDir dir;
    EXPECT_TRUE(
        Batch::ReadIsbnListFile(dir.Write("list.txt", "7-5360-1234-X\r\n7536012345\r\n").string(), true)
            .lines == (Lines{u"7-5360-1234-X"}));
}

// De-duplicating a list read whole gives what reading it with de-duplication gives.
TEST(IsbnListFile, WithoutDuplicatesDropsWhatDedupeDrops) {
    const std::string bytes = "9787536012349\r\n7-5360-1234-X\r\nabc-123456\r\n 978-7-5360-1234-9 \r\nabc-123456\r\n";
    EXPECT_EQ(Batch::WithoutDuplicates(Batch::ReadIsbnList(bytes, false).lines), Batch::ReadIsbnList(bytes, true).lines);
    EXPECT_EQ(Batch::WithoutDuplicates(Batch::ReadIsbnList(bytes, false).lines),
              (Lines{u"9787536012349", u"abc-123456"}));
}

TEST(IsbnListFile, AnythingButARegularFileIsRefusedWithoutWaiting) {
    const TestRecords::ScratchDir dir;
    const std::filesystem::path pipe = dir / "list.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);  // no writer: opening it to read would wait for ever
    EXPECT_EQ(Batch::ReadIsbnListFile(pipe.string(), false).outcome, Batch::ListOutcome::NotRegularFile);
    EXPECT_EQ(Batch::ReadIsbnListFile("/dev/zero", false).outcome, Batch::ListOutcome::NotRegularFile);
    EXPECT_EQ(Batch::ReadIsbnListFile(dir.Path().string(), false).outcome, Batch::ListOutcome::NotRegularFile);
}

// The peak of this process's resident memory, in kilobytes, and a way to start counting it afresh.
long PeakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    return -1;
}
bool ResetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

TEST(IsbnListFile, OneHugeLineTakesNoMoreThanItsBound) {
    const TestRecords::ScratchDir dir;
    const std::filesystem::path path = dir / "huge.txt";
    constexpr std::size_t kLine = std::size_t{100} << 20;
    {
        std::ofstream out(path, std::ios::binary);
        const std::string block(std::size_t{1} << 20, '7');
        for (std::size_t written = 0; written < kLine; written += block.size())
            out << block;
        out << "\r\n7-5360-1234-X\r\n";
    }
    if (!ResetPeakResident())
        GTEST_SKIP() << "the peak of resident memory cannot be reset here";
    const long before = PeakResidentKilobytes();
    const Batch::IsbnListRead read = Batch::ReadIsbnListFile(path.string(), true);
    const long grown = PeakResidentKilobytes() - before;
    ASSERT_EQ(read.outcome, Batch::ListOutcome::Read);
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(read.lines[0], std::u16string(Batch::kLongestListLine, u'7'));
    EXPECT_EQ(read.lines[1], u"7-5360-1234-X");
    EXPECT_LT(grown, 32 * 1024) << "a 100 MB line took " << grown << " kB";
}

TEST(IsbnListFile, LongLinesAreCutBetweenCharacters) {
    // A GBK line of Chinese characters cut at its bound keeps whole characters only; so does UTF-16.
    std::string gbk = "9787536012349 :";  // odd: the bound falls inside a character
    while (gbk.size() < Batch::kLongestListLine + 100)
        gbk += "\xD6\xD0";
    const Batch::IsbnListRead read = Batch::ReadIsbnList(gbk + "\r\n7-5360-1234-X\r\n", false);
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(read.lines[0].size(), 15 + (Batch::kLongestListLine - 15) / 2);
    EXPECT_EQ(read.lines[0].back(), u'中');
    EXPECT_EQ(read.lines[1], u"7-5360-1234-X");

    const std::u16string wide = u"9787536012349 " + std::u16string(Batch::kLongestListLine, u'图') + u"\r\n12345\r\n";
    const Batch::IsbnListRead read16 = Batch::ReadIsbnList("\xFF\xFE" + Utf16(wide, true), false);
    ASSERT_EQ(read16.lines.size(), 2u);
    EXPECT_EQ(read16.lines[0].size(), Batch::kLongestListLine / 2);
    EXPECT_EQ(read16.lines[1], u"12345");
}

TEST(IsbnListFile, ManyLinesWithDuplicatesKeepTheFirstOfEach) {
    std::string bytes;
    for (int i = 0; i < 200000; ++i)
        bytes += "978711" + std::to_string(100000 + i % 50000) + "0\r\n";  // each ISBN four times
    const Batch::IsbnListRead read = Batch::ReadIsbnList(bytes, true);
    ASSERT_EQ(read.lines.size(), 50000u);
    EXPECT_EQ(read.lines.front(), u"9787111000000");
    EXPECT_EQ(read.lines.back(), u"9787111499990");
}

}  // namespace
