#include "Decode.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TestRecords::Field;
using TestRecords::Utf8;

// The standard leader of a CNMARC book record: what every case below must come out with.
constexpr char16_t kLeader[] = u"00000nam0 2200000   450 ";

// 001 "id1" (3 bytes) and 200 "1 $a书名" (8 bytes): with their terminators 4 and 9 bytes from base 49.
const std::u16string kDirectory = u"001000400000200000900004";
const std::u16string kId = u"id1";
const std::u16string kTitle =
    u"1 \x1F"
    u"a书名";

// The standard bytes of a record of these fields: composed with every number right, in GBK.
std::string Standard(const std::vector<Field>& fields) {
    return Decode::TextToGbk(Decode::ComposeRecord(kLeader, fields, Decode::RecordEncoding::Gbk));
}

struct Case {
    const char* name;
    std::u16string record;
    std::vector<Field> fields;  // as the standard record holds them
};

TEST(StandardRecord, NumbersAreCountedInTheBytesWrittenAndOddFieldsComeOutWhole) {
    const std::vector<Field> both = {{u"001", kId}, {u"200", kTitle}};
    const Case cases[] = {
        {"WellFormed",
         u"00063nam0 2200049   450 " + kDirectory + u"\x1E" + kId + u"\x1E" + kTitle + u"\x1E\x1D", both},
        {"LeaderPlacesSetAndOtherCharactersKept",
         u"00063nam0\x01  00049   ab3 " + kDirectory + u"\x1E" + kId + u"\x1E" + kTitle + u"\x1E\x1D", both},
        {"WrongLengthAndBase",
         u"99999nam0 2212345   450 " + kDirectory + u"\x1E" + kId + u"\x1E" + kTitle + u"\x1E\x1D", both},
        {"BytesAfterTheRecordTerminatorLeftOut",
         u"00063nam0 2200049   450 " + kDirectory + u"\x1E" + kId + u"\x1E" + kTitle + u"\x1E\x1Dxyz", both},
        {"LastLengthTakesInTheRecordTerminator",
         u"00063nam0 2200049   450 001000400000200001000004\x1E" + kId + u"\x1E" + kTitle + u"\x1E\x1D",
         both},
        {"RecordTerminatorBeforeAFieldTerminatorLeftOut",
         u"00064nam0 2200049   450 001000400000200001000004\x1E" + kId + u"\x1E" + kTitle + u"\x1D\x1E\x1D",
         both},
        {"FieldTerminatorInsideAFieldLeftOut",
         u"00064nam0 2200049   450 001000400000200001000004\x1E" + kId +
             u"\x1E"
             u"1 \x1F"
             u"a书\x1E名\x1E\x1D",
         both},
        {"EmptyFieldGetsItsTerminator",
         u"00059nam0 2200049   450 001000000000200000900000\x1E" + kTitle + u"\x1E\x1D",
         {{u"001", u""}, {u"200", kTitle}}},
        {"DirectoryOrderKept",
         u"00063nam0 2200049   450 200000900004001000400000\x1E" + kId + u"\x1E" + kTitle + u"\x1E\x1D",
         {{u"200", kTitle}, {u"001", kId}}},
        {"StartsNotInDataOrder",
         u"00058nam0 2200049   450 001000400004005000400000\x1E"
         u"ab2\x1E"
         u"id1\x1E\x1D",
         {{u"001", kId}, {u"005", u"ab2"}}},
        {"CutOffEntryIgnored",
         u"00065nam0 2200051   450 " + kDirectory + u"30\x1E" + kId + u"\x1E" + kTitle + u"\x1E\x1D", both},
    };
    for (const Case& c : cases) {
        std::string out = "keep";
        Decode::RecordParts parts;
        Decode::AppendStandardRecord(c.record, out, &parts, Decode::RecordEncoding::Gbk);
        const std::string expected = Standard(c.fields);
        EXPECT_EQ(out, "keep" + expected) << c.name;
        EXPECT_EQ(parts.leader, expected.substr(0, 24)) << c.name;
        ASSERT_EQ(parts.fields.size(), c.fields.size()) << c.name;
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            EXPECT_EQ(Utf8(parts.fields[i].tag), Utf8(c.fields[i].tag)) << c.name << " " << i;
            EXPECT_EQ(Utf8(parts.fields[i].text), Utf8(c.fields[i].text)) << c.name << " " << i;
        }
        // Without parts, the same bytes.
        std::string alone;
        Decode::AppendStandardRecord(c.record, alone, nullptr, Decode::RecordEncoding::Gbk);
        EXPECT_EQ(alone, expected) << c.name;
    }
}

TEST(StandardRecord, PartsHoldTheRecordsOwnCharactersWhereTheBytesHoldQuestionMarks) {
    // A character GBK cannot hold is "?" in the bytes, and counted; the parts (MARCXML's, which is
    // Unicode) hold the character itself, whether or not the record's numbers were right. A "?" of the
    // record's own is not counted.
    const std::u16string text =
        u"1 \x1F"
        u"a\u0E15书?\U0001F600";
    const std::u16string right = Decode::ComposeRecord(kLeader, {{u"200", text}}, Decode::RecordEncoding::Gbk);
    std::u16string wrong = right;
    wrong.replace(0, 5, u"99999");
    for (const std::u16string& record : {right, wrong}) {
        std::string out;
        Decode::RecordParts parts;
        Decode::ExportNotes notes;
        Decode::AppendStandardRecord(record, out, &parts, Decode::RecordEncoding::Gbk, &notes);
        EXPECT_EQ(notes.replaced, 2u);
        EXPECT_EQ(out, Standard({{u"200",
                                  u"1 \x1F"
                                  u"a?书??"}}));
        ASSERT_EQ(parts.fields.size(), 1u);
        EXPECT_EQ(Utf8(parts.fields[0].text), Utf8(text));
        std::string alone;
        Decode::ExportNotes aloneNotes;
        Decode::AppendStandardRecord(record, alone, nullptr, Decode::RecordEncoding::Gbk, &aloneNotes);
        EXPECT_EQ(aloneNotes.replaced, 2u);
        EXPECT_EQ(alone, out);
    }
}

TEST(StandardRecord, LeaderCharacterBeyondAsciiIsASpaceWithOrWithoutParts) {
    // A fuzz finding: leader byte 24 a byte GBK does not define (read as U+FFFD) came out "?" in the
    // standard record written alone and " " in the one written with its parts, so MARCXML and .mrc of one
    // record disagreed. A Chinese character in the leader, two bytes in GBK, is the same case.
    const std::string bytes = "00043nam0 2200037   450\xFF" "001000500000\x1E" "abcd\x1E\x1D";
    const std::u16string fromFile = Decode::RecordFileText(bytes, Decode::FileEncoding::Gbk);
    std::u16string chinese = Decode::ComposeRecord(kLeader, {{u"001", u"abcd"}}, Decode::RecordEncoding::Gbk);
    chinese[23] = u'中';
    for (const std::u16string& record : {fromFile, chinese}) {
        std::string alone;
        Decode::AppendStandardRecord(record, alone, nullptr, Decode::RecordEncoding::Gbk);
        std::string withParts;
        Decode::RecordParts parts;
        Decode::AppendStandardRecord(record, withParts, &parts, Decode::RecordEncoding::Gbk);
        EXPECT_EQ(alone, withParts);
        EXPECT_EQ(alone.substr(0, 24), parts.leader);
        EXPECT_EQ(alone[23], ' ');
        EXPECT_EQ(alone.substr(24), "001000500000\x1E" "abcd\x1E\x1D");
    }
}

TEST(StandardRecord, RecordCountedInUtf8IsReadByItsUtf8BytesAndWrittenInGbk) {
    // Chinese in an early field: GBK counting would cut every later field in the wrong place.
    const std::vector<Field> fields = {
        {u"001", u"id1"},
        {u"200", u"1 " + TestRecords::Sub(u'a', u"数据结构") + TestRecords::Sub(u'f', u"王明编著")},
        {u"300", u"  " + TestRecords::Sub(u'a', u"v. <1-5, 7-8> :") + TestRecords::Sub(u'c', u"22 cm.")},
    };
    const std::u16string utf8 = Decode::ComposeRecord(kLeader, fields, Decode::RecordEncoding::Utf8);
    const std::u16string gbk = Decode::ComposeRecord(kLeader, fields, Decode::RecordEncoding::Gbk);
    ASSERT_NE(utf8, gbk);  // the numbers differ
    EXPECT_EQ(Decode::GetMarcField(utf8, u"300a", Decode::RecordEncoding::Utf8), u"v. <1-5, 7-8> :");
    EXPECT_EQ(Decode::GetMarcField(utf8, u"200f", Decode::RecordEncoding::Utf8), u"王明编著");
    EXPECT_NE(Decode::GetMarcField(utf8, u"300a", Decode::RecordEncoding::Gbk), u"v. <1-5, 7-8> :");  // counted as GBK: cut wrongly
    EXPECT_EQ(Decode::BuildResultRow(utf8, nullptr, Decode::RecordEncoding::Utf8)[Decode::kTitleColumn], u"数据结构");
    EXPECT_EQ(Decode::MarcToDisplayText(utf8, Decode::RecordEncoding::Utf8), Decode::MarcToDisplayText(gbk, Decode::RecordEncoding::Gbk));

    std::string fromUtf8;
    Decode::RecordParts parts;
    Decode::AppendStandardRecord(utf8, fromUtf8, &parts, Decode::RecordEncoding::Utf8);
    std::string fromGbk;
    Decode::AppendStandardRecord(gbk, fromGbk, nullptr, Decode::RecordEncoding::Gbk);
    EXPECT_EQ(fromUtf8, fromGbk);
    ASSERT_EQ(parts.fields.size(), 3u);
    EXPECT_EQ(Utf8(parts.fields[2].text), Utf8(fields[2].text));
}

TEST(StandardRecord, UnicodeFlagIsNeverWrittenOverGbkBytes) {
    // leader/09 "a" says the content is Unicode: true of ASCII, false of GBK beyond it, which a Unicode
    // reader then takes for broken UTF-8. MARCXML, which is Unicode, keeps it.
    const struct {
        const char* name;
        std::u16string title;
        char written;
    } cases[] = {{"Chinese", u"数据结构", ' '}, {"Ascii", u"Data structures", 'a'}};
    for (const auto& c : cases) {
        const std::u16string record = Decode::ComposeRecord(
            u"00000nam a2200000   4500", {{u"245", u"10" + TestRecords::Sub(u'a', c.title)}}, Decode::RecordEncoding::Gbk);
        std::string out;
        Decode::AppendStandardRecord(record, out, nullptr, Decode::RecordEncoding::Gbk);
        EXPECT_EQ(out[9], c.written) << c.name;
        std::string xml;
        Decode::ExportNotes notes;
        Decode::AppendMarcXmlRecord(record, xml, notes, Decode::RecordEncoding::Gbk);
        EXPECT_NE(xml.find("<leader>") + 9, std::string::npos);
        EXPECT_EQ(xml[xml.find("<leader>") + 8 + 9], 'a') << c.name;
    }
}

TEST(StandardRecord, RecordWhoseDirectoryDisagreesWithItsTerminatorsIsWrittenByItButToldIrregular) {
    const struct {
        const char* name;
        std::u16string record;
        std::size_t irregular;
    } cases[] = {
        {"Clean", Decode::ComposeRecord(kLeader, {{u"001", kId}, {u"200", kTitle}}, Decode::RecordEncoding::Gbk), 0},
        {"IndicatorsOnlyIsEmptyNotIrregular", Decode::ComposeRecord(kLeader, {{u"001", kId}, {u"300", u"  "}}, Decode::RecordEncoding::Gbk), 0},
        // 200's length one short: its range ends before its terminator.
        {"FieldNotEndingInItsTerminator",
         u"00058nam0 2200049   450 001000400000200000800004\x1E" + kId + u"\x1E" + kTitle + u"\x1E\x1D", 1},
        {"DataFieldWithoutItsDelimiter", Decode::ComposeRecord(kLeader, {{u"001", kId}, {u"200", u"1 a书名"}}, Decode::RecordEncoding::Gbk), 1},
    };
    for (const auto& c : cases) {
        Decode::ExportNotes notes;
        std::string out;
        Decode::AppendStandardRecord(c.record, out, nullptr, Decode::RecordEncoding::Gbk, &notes);
        EXPECT_FALSE(out.empty()) << c.name;  // written all the same
        EXPECT_EQ(notes.irregular, c.irregular) << c.name;
    }
}

TEST(StandardRecord, Utf8StandardRecordCountsUtf8BytesAndSaysItIsUnicode) {
    // A CNMARC record from the service (GBK counts): its UTF-8 record says so in 100 $a/26-29.
    const std::u16string general = u"20261216d2024    em y0chiy0121    ea";
    const std::vector<Field> cnmarc = {
        {u"001", kId}, {u"100", u"  " + TestRecords::Sub(u'a', general)}, {u"200", kTitle}};
    std::string out;
    Decode::AppendUtf8StandardRecord(Decode::ComposeRecord(kLeader, cnmarc, Decode::RecordEncoding::Gbk), out, Decode::RecordEncoding::Gbk);
    std::u16string utf8General = general;
    utf8General.replace(26, 4, u"50  ");
    EXPECT_EQ(out, Decode::TextToUtf8(Decode::ComposeRecord(
                       kLeader, {{u"001", kId}, {u"100", u"  " + TestRecords::Sub(u'a', utf8General)}, {u"200", kTitle}},
                       Decode::RecordEncoding::Utf8)));

    // A MARC 21 record: leader/09 "a", characters GBK cannot hold as themselves, nothing counted as lost.
    const std::vector<Field> marc21 = {{u"001", kId}, {u"245", u"10" + TestRecords::Sub(u'a', u"Łódź 数据")}};
    Decode::ExportNotes notes;
    std::string western;
    Decode::AppendUtf8StandardRecord(Decode::ComposeRecord(u"00000nam  2200000   4500", marc21, Decode::RecordEncoding::Gbk), western,
                                     Decode::RecordEncoding::Gbk, &notes);
    EXPECT_EQ(western, Decode::TextToUtf8(Decode::ComposeRecord(u"00000nam a2200000   4500", marc21,
                                                                Decode::RecordEncoding::Utf8)));
    EXPECT_EQ(notes.replaced, 0u);
    // A record that cannot be written leaves the output as it was.
    std::string kept = "keep";
    EXPECT_THROW(Decode::AppendUtf8StandardRecord(u"00024nam0 2200025   450 ", kept, Decode::RecordEncoding::Gbk), Decode::RecordError);
    EXPECT_EQ(kept, "keep");
}

// Twelve fields of 9,000 bytes: more than the leader's five digits can count (the composed record's
// length has six digits; the leader is given five again).
std::u16string TooLong() {
    std::u16string record =
        Decode::ComposeRecord(kLeader, std::vector<Field>(12, {u"300", std::u16string(9000, u'x')}), Decode::RecordEncoding::Gbk);
    return record.replace(0, 6, u"99999");
}

TEST(StandardRecord, RecordThatCannotBeWrittenLeavesTheOutputAsItWas) {
    const Case cases[] = {
        {"NoFieldTerminator", u"00024nam0 2200025   450 ", {}},
        // What a stray record terminator leaves of a record: written, it would be a record of nothing.
        {"NoFields", u"00026nam0 2200025   450 \x1E\x1D", {}},
        {"OnlyACutOffEntry", u"00031nam0 2200030   450 20000\x1E\x1D", {}},
        {"TagNotPlain",
         u"00059nam0 2200037   450 2\x01"
         u"0000900000\x1E" +
             kTitle + u"\x1E\x1D",
         {}},
        {"LengthNotANumber", u"00059nam0 2200037   450 20000x900000\x1E" + kTitle + u"\x1E\x1D", {}},
        {"RecordLongerThanTheFormatCounts", TooLong(), {}},
    };
    for (const Case& c : cases) {
        std::string out = "keep";
        Decode::RecordParts parts;
        EXPECT_THROW(Decode::AppendStandardRecord(c.record, out, &parts, Decode::RecordEncoding::Gbk), Decode::RecordError) << c.name;
        EXPECT_EQ(out, "keep") << c.name;
        EXPECT_TRUE(parts.fields.empty()) << c.name;
    }
}

}  // namespace

namespace {

// The grid's export line: a record whose GBK bytes read back as itself is written exactly as it is held
// (numbers that disagree with its bytes too); any other is written with numbers that count the bytes
// written, whatever its fields lose or gain on the way (a non-sorting mark, a stand-in, a "?").
TEST(RecordLine, NumbersCountTheBytesWrittenAndAnExactRecordIsWrittenAsHeld) {
    using TestRecords::Sub;
    const std::u16string general = u"  " + Sub(u'a', u"20240101d2024    em y0chiy50      ea");
    struct LineCase {
        const char* name;
        std::u16string record;
        Decode::RecordEncoding counts;
        std::vector<Field> written;  // the fields the line's record holds
        std::size_t replaced;
    };
    const std::vector<LineCase> cases = {
        {"non-sorting marks, counted in GBK",
         Decode::ComposeRecord(kLeader, {{u"200", u"1 " + Sub(u'a', u"\u0098The \u009Cpragmatic programmer")},
                                         {u"300", u"  " + Sub(u'a', u"note")}}, Decode::RecordEncoding::Gbk),
         Decode::RecordEncoding::Gbk,
         {{u"200", u"1 " + Sub(u'a', u"The pragmatic programmer")}, {u"300", u"  " + Sub(u'a', u"note")}},
         0},
        {"non-sorting marks, counted in UTF-8",
         Decode::ComposeRecord(kLeader, {{u"200", u"1 " + Sub(u'a', u"\u0098The \u009Cpragmatic programmer")},
                                         {u"300", u"  " + Sub(u'a', u"note")}},
                               Decode::RecordEncoding::Utf8),
         Decode::RecordEncoding::Utf8,
         {{u"200", u"1 " + Sub(u'a', u"The pragmatic programmer")}, {u"300", u"  " + Sub(u'a', u"note")}},
         0},
        {"a middle dot and a Korean letter, counted in UTF-8",
         Decode::ComposeRecord(kLeader, {{u"100", general}, {u"200", u"1 " + Sub(u'a', u"丹尼尔\u30FB莱昂斯 한")}},
                               Decode::RecordEncoding::Utf8),
         Decode::RecordEncoding::Utf8,
         {{u"100", u"  " + Sub(u'a', u"20240101d2024    em y1chiy0110    ea")},
          {u"200", u"1 " + Sub(u'a', u"丹尼尔\u00B7莱昂斯 ?")}},
         1},
    };
    for (const LineCase& c : cases) {
        std::string out;
        Decode::ExportNotes notes;
        Decode::AppendRecordLine(c.record, c.counts, out, notes);
        EXPECT_EQ(out, Standard(c.written) + "\r\n") << c.name;
        EXPECT_EQ(notes.replaced, c.replaced) << c.name;
    }

    // Exact GBK bytes are the record as held, numbers and all (a length that says 99999 stays).
    const std::u16string held = u"99999" + Decode::ComposeRecord(kLeader, {{u"001", kId}, {u"200", kTitle}}, Decode::RecordEncoding::Gbk).substr(5);
    std::string out;
    Decode::ExportNotes notes;
    Decode::AppendRecordLine(held, Decode::RecordEncoding::Gbk, out, notes);
    EXPECT_EQ(out, Decode::TextToGbk(held) + "\r\n");
    out.clear();
    Decode::AppendRecordLine(u"", Decode::RecordEncoding::Utf8, out, notes);
    EXPECT_EQ(out, "\r\n");
}

// 100 $a of a UNIMARC record written in GBK says GBK ("0110" for "50"), and "1" at position 21 when a
// character was written as "?"; a MARC 21 record and a short 100 $a are left alone.
TEST(RecordLine, GeneralDataNamesGbkInEveryGbkWriter) {
    using TestRecords::Sub;
    const std::u16string unicode = u"  " + Sub(u'a', u"20240101d2024    em y0chiy50      ea");
    const std::u16string record = Decode::ComposeRecord(
        kLeader, {{u"100", unicode}, {u"200", u"1 " + Sub(u'a', u"书名")}}, Decode::RecordEncoding::Utf8);
    std::string standard;
    Decode::AppendStandardRecord(record, standard, nullptr, Decode::RecordEncoding::Utf8);
    EXPECT_NE(standard.find("y0chiy0110    ea"), std::string::npos) << standard;
    std::string gbkStandard;
    Decode::AppendStandardRecord(Decode::RecordCountedIn(record, Decode::RecordEncoding::Utf8, Decode::RecordEncoding::Gbk),
                                 gbkStandard, nullptr, Decode::RecordEncoding::Gbk);
    EXPECT_EQ(gbkStandard, standard);

    const std::u16string marc21 = Decode::ComposeRecord(
        u"00000nam a2200000 a 4500", {{u"100", unicode}, {u"245", u"10" + Sub(u'a', u"Title")}}, Decode::RecordEncoding::Gbk);
    std::string line;
    Decode::ExportNotes notes;
    Decode::AppendRecordLine(marc21, Decode::RecordEncoding::Gbk, line, notes);
    EXPECT_NE(line.find("y0chiy50      ea"), std::string::npos);
    const std::u16string shortData =
        Decode::ComposeRecord(kLeader, {{u"100", u"  " + Sub(u'a', u"2024y0chiy50")}, {u"200", kTitle}}, Decode::RecordEncoding::Gbk);
    line.clear();
    Decode::AppendRecordLine(shortData, Decode::RecordEncoding::Gbk, line, notes);
    EXPECT_EQ(line, Decode::TextToGbk(shortData) + "\r\n");
}

}  // namespace

namespace {

// A legal ISO 2709 record of 3,003 fields (about 80 KB): its directory ends past character 32,767, and
// it is read and written whole, its last field too.
TEST(StandardRecord, ARecordOfThreeThousandFieldsIsReadAndWrittenWhole) {
    using TestRecords::Sub;
    std::vector<Field> fields = {{u"001", u"big"}, {u"200", u"1 " + Sub(u'a', u"书名")}};
    for (int i = 0; i < 3001; ++i)
        fields.push_back({u"606", u"0 " + Sub(u'a', u"主题词" + Decode::DecimalText(i))});
    const std::u16string record = Decode::ComposeRecord(kLeader, fields, Decode::RecordEncoding::Gbk);
    ASSERT_GT(record.size(), 32767u);
    std::string out;
    Decode::AppendStandardRecord(record, out, nullptr, Decode::RecordEncoding::Gbk);
    EXPECT_GT(out.size(), 70000u);
    EXPECT_LT(out.size(), 99999u);
    EXPECT_EQ(std::stoul(out.substr(0, 5)), out.size());
    EXPECT_EQ(Decode::GetMarcField(record, u"200a", Decode::RecordEncoding::Gbk), u"书名");
    EXPECT_NE(Decode::MarcToDisplayText(record, Decode::RecordEncoding::Gbk).find(u"主题词3000"), std::u16string::npos);
}

}  // namespace
