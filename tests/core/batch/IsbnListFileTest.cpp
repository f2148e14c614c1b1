// Reading an ISBN list file: line ends, encodings, the short-line rule and de-duplication by whole keys.
#include "batch/IsbnListFile.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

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
        {"SameIsbnTwoWaysFirstLineWins",
         "978-7-5360-1234-5\r\n7-5360-1234-X\r\n",
         true,
         {u"978-7-5360-1234-5"}},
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
        EXPECT_TRUE(read.readable) << c.name;
        EXPECT_EQ(read.lines, c.lines) << c.name;
    }
}

TEST(IsbnListFile, BinaryOrMissingFileGivesNoLines) {
    EXPECT_FALSE(Batch::ReadIsbnList(std::string("\x7F"
                                                 "ELF\0\0\0\x01 9787536012349\r\n",
                                                 22),
                                     false)
                     .readable);
    EXPECT_TRUE(Batch::ReadIsbnList(std::string("\x7F"
                                                "ELF\0\0\0\x01 9787536012349\r\n",
                                                22),
                                    false)
                    .lines.empty());
    EXPECT_FALSE(Batch::ReadIsbnListFile("/nonexistent/isbn.txt", true).readable);
    const TestRecords::ScratchDir dir;
    EXPECT_TRUE(
        Batch::ReadIsbnListFile(dir.Write("list.txt", "7-5360-1234-X\r\n7536012345\r\n").string(), true)
            .lines == (Lines{u"7-5360-1234-X"}));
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

// The ISBN-13 of stem 978 and the nine digits of `body`, with its check digit.
std::string Isbn13(long long body) {
    std::string isbn = "978" + std::to_string(body);
    int sum = 0;
    for (std::size_t k = 0; k < 12; ++k)
        sum += (isbn[k] - '0') * (k % 2 == 0 ? 1 : 3);
    return isbn + static_cast<char>('0' + (10 - sum % 10) % 10);
}

TEST(IsbnListFile, FileOf200MegabytesLoadsWhole) {
    // 13.3 million distinct ISBN-13 lines: every one is kept, in order, none twice.
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "13 million allocations take minutes under AddressSanitizer; the optimised build runs it";
#endif
    const TestRecords::ScratchDir dir;
    const std::filesystem::path path = dir.Write("big.txt", "");
    constexpr long long kLines = 200LL * 1000 * 1000 / 15;
    constexpr long long kFirst = 100000000;
    {
        std::ofstream out(path, std::ios::binary);
        std::string block;
        for (long long i = 0; i < kLines; ++i) {
            block += Isbn13(kFirst + i) + "\r\n";
            if (block.size() > (1 << 20)) {
                out << block;
                block.clear();
            }
        }
        out << block;
    }
    ASSERT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(kLines * 15));
    const Batch::IsbnListRead read = Batch::ReadIsbnListFile(path.string(), true);
    ASSERT_TRUE(read.readable);
    ASSERT_EQ(read.lines.size(), static_cast<std::size_t>(kLines));
    const auto utf16 = [](const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); };
    EXPECT_EQ(read.lines.front(), utf16(Isbn13(kFirst)));
    EXPECT_EQ(read.lines[kLines / 2], utf16(Isbn13(kFirst + kLines / 2)));
    EXPECT_EQ(read.lines.back(), utf16(Isbn13(kFirst + kLines - 1)));
}

}  // namespace
