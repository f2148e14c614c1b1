#include "Decode.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>

namespace {

using TestRecords::BuildRecord;
using TestRecords::kWorkedExample;
using TestRecords::Sub;
using TestRecords::Utf8;

struct LookupCase {
    std::u16string selector;
    std::u16string value;
};

TEST(GetMarcField, WorkedExampleLookups) {
    ASSERT_EQ(kWorkedExample.size(), 149u);
    ASSERT_EQ(Decode::TextToGbk(kWorkedExample).size(), 157u);
    const LookupCase cases[] = {
        {u"200a", u"数据结构"},
        {u"200f", u"王明 编著"},  // inner blank kept
        {u"200e", u""},
        {u"010a", u"978-7-111-12345-6"},
        {u"010d", u"CNY45.00"},
        {u"001x", u"012000123"},  // the code of a 001 selector is ignored
        {u"005a", u"20120919101010.0"},
        {u"2001", u""},  // indicators are not subfields
        {u"20a", u""},   // three characters
        {u"200a ", u""},
        {u"", u""},
        {u"200A", u""},  // subfield codes are case-sensitive
        {u"999a", u""},
    };
    for (const LookupCase& c : cases) {
        EXPECT_EQ(Decode::GetMarcField(kWorkedExample, c.selector, Decode::RecordEncoding::Gbk), c.value) << Utf8(c.selector);
    }
}

TEST(GetMarcField, DirectoryNotMultipleOfTwelveGivesEmptyForEverySelector) {
    std::u16string cut = kWorkedExample;
    cut.erase(30, 1);  // the directory is now 47 characters
    for (const char16_t* selector : {u"200a", u"001a", u"010d", u"005x"}) {
        EXPECT_EQ(Decode::GetMarcField(cut, selector, Decode::RecordEncoding::Gbk), u"") << Utf8(selector);
    }
}

TEST(GetMarcField, RecordWithoutReadableDirectoryFails) {
    const std::u16string cases[] = {
        u"00024nam0 2200025   450 ",  // a leader and no field terminator
        u"00030nam0\x1E"
        u"2200025   450 001001000000\x1E",  // the first terminator inside the leader
    };
    for (const std::u16string& record : cases) {
        EXPECT_THROW(Decode::GetMarcField(record, u"200a", Decode::RecordEncoding::Gbk), Decode::RecordError) << Utf8(record);
    }
    // A selector of the wrong length or an empty record is answered before the record is read.
    EXPECT_EQ(Decode::GetMarcField(cases[0], u"20a", Decode::RecordEncoding::Gbk), u"");
    EXPECT_EQ(Decode::GetMarcField(u"", u"200a", Decode::RecordEncoding::Gbk), u"");
}

TEST(GetMarcField, DirectoryEndingAtLeaderGivesEmptyDirectory) {
    const std::u16string record = u"00026nam0 2200025   450 \x1E\x1D";
    EXPECT_EQ(Decode::GetMarcField(record, u"200a", Decode::RecordEncoding::Gbk), u"");
    EXPECT_EQ(Decode::GetMarcField(record, u"001a", Decode::RecordEncoding::Gbk), u"");
}

TEST(GetMarcField, DirectoryEndingBeyondWhatTheBaseAddressCountsFails) {
    // A directory of 32743 characters (past a 16-bit number's 32767: a legal record of 3,000 fields has
    // one) is read; one that puts the first terminator beyond character 99999, which the five-digit base
    // address cannot count, is not. Neither length is a multiple of 12.
    const auto recordWithDirectory = [](std::size_t length) {
        return u"00000nam0 2200000   450 " + std::u16string(length, u'0') +
               u"\x1E"
               u"x\x1E";
    };
    EXPECT_EQ(Decode::GetMarcField(recordWithDirectory(32743), u"200a", Decode::RecordEncoding::Gbk), u"");
    EXPECT_EQ(Decode::GetMarcField(recordWithDirectory(99974), u"200a", Decode::RecordEncoding::Gbk), u"");
    EXPECT_THROW(Decode::GetMarcField(recordWithDirectory(99975), u"200a", Decode::RecordEncoding::Gbk), Decode::RecordError);
    EXPECT_THROW(Decode::MarcToDisplayText(recordWithDirectory(99975), Decode::RecordEncoding::Gbk), Decode::RecordError);
}

TEST(GetMarcField, NonNumericLengthFailsOnlyWhenItsTagMatches) {
    std::u16string record = kWorkedExample;
    record.replace(24 + 36 + 3, 4, u"00x4");  // length of the 200 entry
    EXPECT_THROW(Decode::GetMarcField(record, u"200a", Decode::RecordEncoding::Gbk), Decode::RecordError);
    EXPECT_EQ(Decode::GetMarcField(record, u"010a", Decode::RecordEncoding::Gbk), u"978-7-111-12345-6");

    record = kWorkedExample;
    record.replace(24 + 24 + 7, 5, u"0002 ");  // starting position of the 010 entry
    EXPECT_THROW(Decode::GetMarcField(record, u"010d", Decode::RecordEncoding::Gbk), Decode::RecordError);
    EXPECT_EQ(Decode::GetMarcField(record, u"200a", Decode::RecordEncoding::Gbk), u"数据结构");
}

TEST(GetMarcField, RepeatedTagTakesFirstOccurrenceHoldingTheSubfield) {
    const std::u16string record = BuildRecord({
        {u"200", u"1 " + Sub(u'a', u"第一题名")},
        {u"200", u"1 " + Sub(u'a', u"第二题名") + Sub(u'e', u"副题名") + Sub(u'e', u"另一副题名")},
    });
    EXPECT_EQ(Decode::GetMarcField(record, u"200a", Decode::RecordEncoding::Gbk), u"第一题名");
    EXPECT_EQ(Decode::GetMarcField(record, u"200e", Decode::RecordEncoding::Gbk), u"副题名");  // from the second, and its first $e
}

TEST(GetMarcField, FirstControlFieldWinsEvenWhenEmpty) {
    const std::u16string record = BuildRecord({{u"001", u""}, {u"001", u"second"}});
    EXPECT_EQ(Decode::GetMarcField(record, u"001a", Decode::RecordEncoding::Gbk), u"");
}

TEST(GetMarcField, OtherControlFieldsAreReadAsDataFields) {
    const std::u16string record = BuildRecord({{u"003", u"value"}, {u"008", u"  " + Sub(u'a', u"x")}});
    EXPECT_EQ(Decode::GetMarcField(record, u"003a", Decode::RecordEncoding::Gbk), u"");
    EXPECT_EQ(Decode::GetMarcField(record, u"008a", Decode::RecordEncoding::Gbk), u"x");
}

TEST(GetMarcField, FieldRunningPastEndOfTextIsReadUpToTheEnd) {
    std::u16string record = kWorkedExample;
    record.resize(record.size() - 5);  // no record terminator and no field terminator; "编著" is gone
    EXPECT_EQ(Decode::GetMarcField(record, u"200f", Decode::RecordEncoding::Gbk), u"王明");
    EXPECT_EQ(Decode::GetMarcField(record, u"200a", Decode::RecordEncoding::Gbk), u"数据结构");
}

TEST(GetMarcField, FieldEntirelyBeyondTheRecordIsEmpty) {
    std::u16string record = kWorkedExample;
    record.replace(24 + 36 + 7, 5, u"90000");
    EXPECT_EQ(Decode::GetMarcField(record, u"200a", Decode::RecordEncoding::Gbk), u"");
}

TEST(GetMarcField, BytesSplittingDoubleByteCharacterDecodeWithoutError) {
    std::u16string record = kWorkedExample;
    record.replace(24 + 36 + 3, 4, u"0007");  // 200 field: "1 ", $a and one and a half characters
    const std::u16string value = Decode::GetMarcField(record, u"200a", Decode::RecordEncoding::Gbk);
    EXPECT_EQ(value, u"数\uFFFD");
}

TEST(GetMarcField, OffsetsCountGbkBytesNotCharacters) {
    // Fields after a Chinese one start at byte offsets larger than their character offsets.
    const std::u16string record = BuildRecord({
        {u"200", u"1 " + Sub(u'a', u"汉字题名")},
        {u"210", u"  " + Sub(u'd', u"2024")},
    });
    EXPECT_EQ(Decode::GetMarcField(record, u"210d", Decode::RecordEncoding::Gbk), u"2024");
}

TEST(GetMarcField, ParsedRecordAskedAgainKeepsGivingTheFieldTexts) {
    // One reading asked in turn, the same selector twice: what it keeps must not change the answers.
    const Decode::ParsedRecord parsed(kWorkedExample, Decode::RecordEncoding::Gbk);
    const LookupCase cases[] = {
        {u"200a", u"数据结构"},          {u"200f", u"王明 编著"}, {u"010d", u"CNY45.00"},
        {u"001a", u"012000123"},         {u"200a", u"数据结构"},  {u"999z", u""},
        {u"010a", u"978-7-111-12345-6"},
    };
    for (const LookupCase& c : cases) {
        EXPECT_EQ(Decode::GetMarcField(parsed, c.selector), c.value) << Utf8(c.selector);
    }
}

}  // namespace

namespace {

TEST(ParsedRecord, EntryOutsideTheDirectoryHasNoTag) {
    // One whole entry (tag 200) and the first two characters of another.
    const std::u16string record =
        u"00000nam0 2200000   450 200000400000"
        u"20\x1E"
        u"abcd\x1E\x1D";
    const Decode::ParsedRecord parsed(record, Decode::RecordEncoding::Gbk);
    EXPECT_TRUE(parsed.EntryHasTag(0, u"200"));
    EXPECT_FALSE(parsed.EntryHasTag(1, u"20\x1E"));  // cut short by the directory's end
    EXPECT_FALSE(parsed.EntryHasTag(2, u"200"));
    EXPECT_FALSE(parsed.EntryHasTag(static_cast<std::size_t>(-1), u"200"));
    EXPECT_FALSE(parsed.EntryHasTag(0, u"20"));
}

}  // namespace

namespace {

// The subfield as the field's whole text gives it: what SubfieldAt must equal.
std::optional<std::u16string> SubfieldOfText(const std::u16string& field, char16_t code) {
    const auto value = Decode::FindSubfield(field, code);
    return value ? std::optional<std::u16string>(*value) : std::nullopt;
}

TEST(ParsedRecord, SubfieldAtAgreesWithTheFieldTextForAnyRanges) {
    // Data areas of delimiters, terminators, codes, Chinese, the euro sign and characters GBK cannot
    // hold, read through entries whose ranges start and end anywhere, in the middle of a character too.
    const char16_t alphabet[] = {u'a', u'b', u'z', u'\x1E', u'\x1F', u'测', u'€', u'\u00E9', u' ', u'1'};
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525U + 1013904223U;
        return (seed >> 8) % bound;
    };
    int compared = 0;
    for (int round = 0; round < 400; ++round) {
        std::u16string data;
        const std::uint32_t size = 1 + next(40);
        for (std::uint32_t i = 0; i < size; ++i)
            data += alphabet[next(std::size(alphabet))];
        const std::size_t bytes = Decode::TextToGbk(data).size();
        std::u16string directory;
        const std::uint32_t entries = 1 + next(6);
        for (std::uint32_t e = 0; e < entries; ++e) {
            char entry[32];
            std::snprintf(entry, sizeof entry, "200%04u%05u", next(static_cast<std::uint32_t>(bytes) + 3),
                          next(static_cast<std::uint32_t>(bytes) + 2));
            directory += std::u16string(entry, entry + 12);
        }
        const std::u16string record = u"00000nam0 2200000   450 " + directory + u"\x1E" + data;
        const Decode::ParsedRecord parsed(record, Decode::RecordEncoding::Gbk);
        // Asked again and again: the first answers read the ranges directly, later ones (after reading
        // a few times the record's size) go through an index of the whole record.
        for (int pass = 0; pass < 8; ++pass) {
            for (std::uint32_t e = 0; e < entries; ++e) {
                for (const char16_t code : {u'a', u'b', u'z', u'1'}) {
                    EXPECT_EQ(parsed.SubfieldAt(e, code), SubfieldOfText(parsed.FieldAt(e).text, code))
                        << "round " << round << " pass " << pass << " entry " << e << " code "
                        << static_cast<char>(code);
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 30000);
}

TEST(GetMarcField, ManyEntriesSharingOneLargeFieldStillGiveTheTitle) {
    const std::string bytes = TestRecords::ReadFileBytes(TestRecords::FixturePath("overlapping.iso"));
    const auto pieces = Decode::SplitRecordFile(bytes);
    ASSERT_EQ(pieces.size(), 1u);
    const std::u16string record = Decode::GbkToText(pieces[0]);
    EXPECT_EQ(Decode::BuildResultRow(record, nullptr, Decode::RecordEncoding::Gbk)[Decode::kTitleColumn], u"重叠字段");
    EXPECT_EQ(Decode::GetMarcField(record, u"200z", Decode::RecordEncoding::Gbk).size(), 4997u);
}

}  // namespace
