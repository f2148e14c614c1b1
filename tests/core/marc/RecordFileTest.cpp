#include "Decode.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <string>
#include <vector>

namespace {

struct SplitCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> records;
};

TEST(SplitRecordFile, RecordsEndAtTerminatorOrLineEnd) {
    const SplitCase cases[] = {
        {"TerminatorsKeptWithTheirRecords",
         "a\x1D"
         "b\x1D",
         {"a\x1D", "b\x1D"}},
        {"OneRecordPerLine", "a\r\nb\nc", {"a", "b", "c"}},
        {"TerminatorThenLineEnd", "a\x1D\r\nb\x1D\n", {"a\x1D", "b\x1D"}},
        {"EmptyLinesSkipped", "\n\n\r\n", {}},
        {"EmptyFile", "", {}},
        {"LoneCarriageReturnStaysInTheRecord", "a\rb\n", {"a\rb"}},
        {"StrayAndPaddingTerminatorsSkipped",
         std::string("\x1D"
                     "abc\x1D\x1D\x1D\0",
                     8),
         {"abc\x1D"}},
        {"PaddingOfNulsBlanksAndTheEndOfFileMarkSkipped",
         std::string("abc\x1D\0\0  \x1A\x1E", 10),
         {"abc\x1D"}},
        {"LastRecordWithoutEnd",
         "abc\x1D"
         "def",
         {"abc\x1D", "def"}},
    };
    for (const SplitCase& c : cases) {
        std::vector<std::string> got;
        for (const std::string_view piece : Decode::SplitRecordFile(c.bytes))
            got.emplace_back(piece);
        EXPECT_EQ(got, c.records) << c.name;
    }
}

TEST(RecordFileText, DecodesGbkOrUtf8) {
    EXPECT_EQ(Decode::RecordFileText("\xD6\xD0\x80", Decode::FileEncoding::Gbk), u"中€");
    EXPECT_EQ(Decode::RecordFileText("\xE4\xB8\xAD", Decode::FileEncoding::Utf8), u"中");
}

}  // namespace

namespace {

// One rule of size for every reading: past ISO 2709's 99,999 bytes a record is refused before a byte
// of it is read (the test's is address space only).
TEST(RecordFileText, ARecordLongerThanIso2709CountsIsARecordError) {
    const std::size_t size = std::size_t{1} << 32;
    void* room = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(room, MAP_FAILED);
    const std::string_view huge(static_cast<const char*>(room), size);
    EXPECT_THROW(Decode::RecordFileText(huge, Decode::FileEncoding::Gbk), Decode::RecordError);
    EXPECT_THROW(Decode::RecordFileText(huge, Decode::FileEncoding::Utf8), Decode::RecordError);
    EXPECT_THROW(Decode::RecordOfFile(huge.substr(0, Iso2709::kLongestRecord + 1), Decode::FileEncoding::Gbk),
                 Decode::RecordError);
    EXPECT_NO_THROW(Decode::RecordOfFile(huge.substr(0, 0), Decode::FileEncoding::Gbk));
    ::munmap(room, size);
}

}  // namespace

namespace {

// A MARC-8 record's numeric character references (LoC's lossless MARC-8: a character beyond MARC-8 as
// "&#xXXXX;") are read as the characters; what is no reference to a character stays as written.
TEST(RecordFileText, Marc8CharacterReferencesAreTheirCharacters) {
    struct ReferenceCase {
        std::string written;
        std::u16string read;
    };
    const std::vector<ReferenceCase> cases = {
        {"&#x8ECA;&#x8F2A;&#x6EFE;&#x6EFE;", u"車輪滾滾"},
        {"a &#x1F600; b", u"a \U0001F600 b"},
        {"&#X8ECA;&#x8eca;", u"&#X8ECA;車"},   // the lower-case x only, as LoC writes it; hex either case
        {"&#x6EFE", u"&#x6EFE"},              // no ";": no reference
        {"&#xD800;&#x110000;&#x1F;", u"&#xD800;&#x110000;&#x1F;"},  // no character a record holds
        {"&#x;&#x1234567;", u"&#x;&#x1234567;"},
        {"&amp;&#x4E2D;", u"&amp;中"},
    };
    for (const ReferenceCase& c : cases) {
        const std::u16string record = Decode::RecordFileText(
            Decode::TextToUtf8(Decode::ComposeRecord(u"00000nam  2200000   4500",
                                                     {{u"245", u"00\x1F" "a" + std::u16string(c.written.begin(), c.written.end())}},
                                                     Decode::RecordEncoding::Utf8)),
            Decode::FileEncoding::Marc8);
        EXPECT_EQ(Decode::GetMarcField(record, u"245a", Decode::RecordEncoding::Utf8), c.read) << c.written;
    }
}

}  // namespace
