// The record check: a sound record of each format gives nothing; each rule's fault gives its finding at
// its field's line; a record that cannot be read gives one finding; MARC text is checked at its own lines.
#include "check/RecordCheck.h"
#include "marc/RecordComposer.h"
#include "support/TestRecords.h"
#include "text/TextCodecs.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Decode::RecordEncoding;
using Decode::RecordField;
using TestRecords::Sub;

using Fields = std::vector<RecordField>;

const Fields kMarc21 = {
    {u"001", u"123"},
    {u"008", u"020805s2002    cc a          000 0 eng d"},
    {u"020", u"  " + Sub(u'a', u"0262510871")},
    {u"100", u"1 " + Sub(u'a', u"Smith, John.")},
    {u"245", u"14" + Sub(u'a', u"The title /") + Sub(u'c', u"John Smith.")},
};

const Fields kCnmarc = {
    {u"001", u"012000000001"},
    {u"010", u"  " + Sub(u'a', u"7-5074-1126-5") + Sub(u'd', u"CNY375.00")},
    {u"100", u"  " + Sub(u'a', u"20021005d1999    kemy0chiy0110    ea")},
    {u"101", u"0 " + Sub(u'a', u"chi")},
    {u"200", u"1 " + Sub(u'a', u"中国房地产统计年鉴") + Sub(u'f', u"孟晓苏主编")},
};

std::u16string Record(const Fields& fields, RecordEncoding counts = RecordEncoding::Gbk,
                      std::u16string_view leader = u"00000nam  2200000 a 4500") {
    return Decode::ComposeRecord(leader, fields, counts);
}

// The fields with field `index` changed to `text` (or added at the end when past them, or taken out
// when `text` is empty).
Fields With(Fields fields, std::size_t index, std::u16string tag, std::u16string text) {
    if (index >= fields.size())
        fields.push_back({std::move(tag), std::move(text)});
    else if (tag.empty())
        fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(index));
    else
        fields[index] = {std::move(tag), std::move(text)};
    return fields;
}

std::vector<std::pair<std::string, std::size_t>> TagsAndLines(const std::vector<Check::Finding>& findings) {
    std::vector<std::pair<std::string, std::size_t>> out;
    for (const Check::Finding& finding : findings)
        out.emplace_back(finding.tag, finding.line);
    return out;
}

std::string Said(const std::vector<Check::Finding>& findings) {
    std::string out;
    for (const Check::Finding& finding : findings)
        out += finding.tag + " " + std::to_string(finding.line) + " " + Decode::TextToUtf8(finding.message) + "\n";
    return out;
}

TEST(RecordCheck, ASoundRecordOfEachFormatGivesNoFinding) {
    EXPECT_TRUE(Check::CheckRecord(Record(kMarc21), RecordEncoding::Gbk).empty())
        << Said(Check::CheckRecord(Record(kMarc21), RecordEncoding::Gbk));
    EXPECT_TRUE(Check::CheckRecord(Record(kCnmarc), RecordEncoding::Gbk).empty())
        << Said(Check::CheckRecord(Record(kCnmarc), RecordEncoding::Gbk));
}

struct Fault {
    const char* what;
    Fields fields;
    std::vector<std::pair<std::string, std::size_t>> found;  // tag and MARC text line (1 the leader)
    RecordEncoding counts = RecordEncoding::Gbk;
};

TEST(RecordCheck, EachFaultGivesItsFindingAtItsFieldsLine) {
    const std::vector<Fault> faults = {
        // MARC 21
        {"no title", With(kMarc21, 4, u"", u""), {{"245", 1}}},
        {"a wrong ISBN check digit", With(kMarc21, 2, u"020", u"  " + Sub(u'a', u"0262510872")), {{"020", 4}}},
        {"ISBN of 11 digits", With(kMarc21, 2, u"020", u"  " + Sub(u'a', u"02625108712")), {{"020", 4}}},
        {"a second main entry", With(kMarc21, 5, u"110", u"2 " + Sub(u'a', u"Press.")), {{"1XX", 7}}},
        {"a second title", With(kMarc21, 5, u"245", u"00" + Sub(u'a', u"Again.")), {{"245", 7}}},
        {"an indicator the tag does not allow", With(kMarc21, 3, u"100", u"12" + Sub(u'a', u"Smith, John.")), {{"100", 5}}},
        {"a subfield the tag does not have", With(kMarc21, 3, u"100", u"1 " + Sub(u'a', u"Smith.") + Sub(u'z', u"x")), {{"100", 5}}},
        {"a subfield repeated that may not be",
         With(kMarc21, 3, u"100", u"1 " + Sub(u'a', u"Smith,") + Sub(u'a', u"John.")), {{"100", 5}}},
        {"an article with no non-filing count",
         With(kMarc21, 4, u"245", u"10" + Sub(u'a', u"The title /") + Sub(u'c', u"John Smith.")), {{"245", 6}}},
        {"a count where there is no article",
         With(kMarc21, 4, u"245", u"12" + Sub(u'a', u"Title /") + Sub(u'c', u"John Smith.")), {{"245", 6}}},
        {"a title without its end period",
         With(kMarc21, 4, u"245", u"14" + Sub(u'a', u"The title /") + Sub(u'c', u"John Smith")), {{"245", 6}}},
        {"$c without its slash", With(kMarc21, 4, u"245", u"14" + Sub(u'a', u"The title") + Sub(u'c', u"John Smith.")), {{"245", 6}}},
        {"an 880 without its link", With(kMarc21, 5, u"880", u"1 " + Sub(u'a', u"史密斯")), {{"880", 7}}},
        {"an 880 standing for a second 100",
         With(kMarc21, 5, u"880", u"1 " + Sub(u'6', u"100-01") + Sub(u'a', u"史密斯")), {}},
        {"languages from the code list", With(kMarc21, 5, u"041", u"1 " + Sub(u'a', u"chieng") + Sub(u'h', u"eng")), {}},
        {"a language not in the code list", With(kMarc21, 5, u"041", u"0 " + Sub(u'a', u"chixyz")), {{"041", 7}}},
        {"an obsolete language code", With(kMarc21, 5, u"041", u"0 " + Sub(u'a', u"esk")), {{"041", 7}}},
        {"a language subfield cut short", With(kMarc21, 5, u"041", u"0 " + Sub(u'a', u"chin")), {{"041", 7}}},
        {"another list's codes (second indicator 7)",
         With(kMarc21, 5, u"041", u"07" + Sub(u'a', u"zh") + Sub(u'2', u"iso639-1")), {}},
        {"a geographic area from the code list", With(kMarc21, 5, u"043", u"  " + Sub(u'a', u"a-cc---")), {}},
        {"a geographic area not in the list", With(kMarc21, 5, u"043", u"  " + Sub(u'a', u"a-zz---")), {{"043", 7}}},
        {"a local field is left alone", With(kMarc21, 5, u"952", u"  " + Sub(u'q', u"anything")), {}},
        // Structure, either format
        {"a data field without indicators", With(kMarc21, 3, u"100", u"1"), {{"100", 5}}},
        {"a subfield without a code", With(kCnmarc, 4, u"200", u"1 " + Sub(u'a', u"题名") + u"\x1F"), {{"200", 6}}},
        {"a tag that is not three letters or digits", With(kCnmarc, 5, u"9 9", u"  " + Sub(u'a', u"x")), {{"9 9", 7}}},
        {"an indicator that is no digit or letter", With(kCnmarc, 3, u"101", u"#" u" " + Sub(u'a', u"chi")), {{"101", 5}}},
        // CNMARC
        {"no record identifier", With(kCnmarc, 0, u"", u""), {{"001", 1}}},
        {"no title", With(kCnmarc, 4, u"", u""), {{"200", 1}}},
        {"a title without $a", With(kCnmarc, 4, u"200", u"1 " + Sub(u'f', u"孟晓苏主编")), {{"200", 6}}},
        {"a title indicator beyond 0 and 1", With(kCnmarc, 4, u"200", u"2 " + Sub(u'a', u"题名")), {{"200", 6}}},
        {"a short 100 $a", With(kCnmarc, 2, u"100", u"  " + Sub(u'a', u"20021005d1999    kemy0chiy0110    e")), {{"100", 4}}},
        {"no 101", With(kCnmarc, 3, u"", u""), {{"101", 1}}},
        {"a language code of two letters", With(kCnmarc, 3, u"101", u"0 " + Sub(u'a', u"zh")), {{"101", 5}}},
        {"a wrong ISBN check digit", With(kCnmarc, 1, u"010", u"  " + Sub(u'a', u"978-7-115-27075-8")), {{"010", 3}}},
        {"a second 100", With(kCnmarc, 5, u"100", u"  " + Sub(u'a', u"20021005d1999    kemy0chiy0110    ea")), {{"100", 7}}},
        {"counted in UTF-8, said to be GBK", kCnmarc, {{"100", 4}}, RecordEncoding::Utf8},
    };
    for (const Fault& fault : faults) {
        const std::vector<Check::Finding> findings = Check::CheckRecord(Record(fault.fields, fault.counts), fault.counts);
        EXPECT_EQ(TagsAndLines(findings), fault.found) << fault.what << "\n" << Said(findings);
        for (const Check::Finding& finding : findings)
            EXPECT_FALSE(finding.message.empty()) << fault.what;
    }
}

TEST(RecordCheck, ARecordThatCannotBeReadGivesOneFindingOfTheLeader) {
    for (const std::u16string& record : {std::u16string(), std::u16string(u"garbage"), std::u16string(30, u'0'),
                                         Record(kCnmarc).substr(0, 40)}) {
        const std::vector<Check::Finding> findings = Check::CheckRecord(record, RecordEncoding::Gbk);
        ASSERT_EQ(findings.size(), 1u) << Decode::TextToUtf8(record);
        EXPECT_EQ(findings[0].tag, "LDR");
        EXPECT_TRUE(findings[0].message.starts_with(u"记录无法读取")) << Decode::TextToUtf8(findings[0].message);
    }
}

// MARC text is checked at its own lines: a field's continuation line does not count as a field, and text
// that makes no record is told at the line the reader names.
TEST(RecordCheck, MarcTextIsCheckedAtItsOwnLines) {
    const std::u16string text =
        u"=LDR  00000nam\\\\2200000\\\\\\450\\\r\n"
        u"=001  012000000001\r\n"
        u"=100  \\\\$a20021005d1999\\\\\\\\kemy0chiy\r\n"
        u"0110\\\\\\\\ea\r\n"
        u"=101  0\\$achi\r\n"
        u"=200  2\\$a题名\r\n";
    const std::vector<Check::Finding> findings = Check::CheckMarcText(text, RecordEncoding::Gbk);
    EXPECT_EQ(TagsAndLines(findings), (std::vector<std::pair<std::string, std::size_t>>{{"200", 6}})) << Said(findings);

    const std::vector<Check::Finding> refused =
        Check::CheckMarcText(u"=LDR  00000nam\\\\2200000\\\\\\450\\\r\n=001  1\r\n=24  10$aBroken\r\n", RecordEncoding::Gbk);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].line, 3u);
    // The line is the finding's; the message does not say it again ("第3行 LDR：第3行：…").
    EXPECT_EQ(refused[0].message.find(u"第3行"), std::u16string::npos) << Decode::TextToUtf8(refused[0].message);
    EXPECT_EQ(Check::CheckMarcText(u"", RecordEncoding::Gbk).size(), 1u);

    // What 保存 refuses the check says too: fields after an empty line, a character GBK cannot hold.
    const std::vector<Check::Finding> apart = Check::CheckMarcText(
        u"=LDR  00000nam\\\\2200000\\\\\\450\\\r\n=001  1\r\n\r\n=200  1\\$a书名\r\n", RecordEncoding::Gbk);
    ASSERT_EQ(apart.size(), 1u) << Said(apart);
    EXPECT_EQ(apart[0].line, 4u);
    EXPECT_TRUE(apart[0].message.starts_with(u"编辑框中只能有一条记录")) << Said(apart);
    const std::vector<Check::Finding> korean = Check::CheckMarcText(
        u"=LDR  00000nam\\\\2200000\\\\\\450\\\r\n=001  1\r\n=200  1\\$a한국\r\n", RecordEncoding::Gbk);
    ASSERT_EQ(korean.size(), 1u) << Said(korean);
    EXPECT_EQ(korean[0].tag, "200");
    EXPECT_EQ(korean[0].line, 3u);
    EXPECT_EQ(korean[0].message, u"第11列的字符GBK无法表示（这条记录按GBK计数）");
    for (const Check::Finding& finding : Check::CheckMarcText(
             u"=LDR  00000nam\\\\2200000\\\\\\450\\\r\n=001  1\r\n=200  1\\$a한국\r\n", RecordEncoding::Utf8))
        EXPECT_EQ(finding.message.find(u"GBK"), std::u16string::npos);  // UTF-8 holds it
}

// What a converted record still needs: each of 690, a Chinese 606 and 905 until the text holds it (an
// English 606 is no Chinese subject heading).
TEST(StillToDoAfterConversion, EachFieldNoConversionGivesIsListedUntilItIsThere) {
    const std::u16string head = u"=LDR  00000nam0\\2200000\\\450\\\n=001  1\n=200  1\\$a题名\n";
    const struct {
        std::u16string more;
        std::vector<std::string> tags;
    } cases[] = {
        {u"", {"690", "606", "905"}},
        {u"=606  0\\$aComputers\n", {"690", "606", "905"}},
        {u"=606  0\\$a计算机\n=690  \\\\$aTP3$v5\n", {"905"}},
        {u"=606  0\\$a计算机\n=690  \\\\$aTP3$v5\n=905  \\\\$aXX$dTP3/1\n", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> tags;
        for (const Check::Finding& finding : Check::StillToDoAfterConversion(head + c.more))
            tags.push_back(finding.tag);
        EXPECT_EQ(tags, c.tags) << Decode::TextToUtf8(c.more);
    }
}

}  // namespace
