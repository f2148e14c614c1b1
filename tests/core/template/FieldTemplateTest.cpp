// The library's own fields: a template's placeholders filled for each record, its fields added in tag
// order after the record's own of the same tag, and a template that makes no field refused with its line.
#include "template/FieldTemplate.h"
#include "marc/RecordComposer.h"
#include "marc/RecordError.h"
#include "support/TestRecords.h"
#include "text/TextCodecs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Decode::RecordEncoding;
using TestRecords::Sub;

const std::u16string kLeader = u"00000nam0 2200000   450 ";

TEST(FieldTemplate, ItsFieldsGoInTagOrderWithTheirPlaceholdersFilled) {
    std::u16string error;
    const Templates::FieldTemplate added = Templates::ReadFieldTemplate(
        u"=905  \\\\$aBRV$b{seq:000100}\r\n\r\n=690  \\\\$a{isbn}$c{date}\n=010  \\\\$zlocal\n", error);
    ASSERT_EQ(error, u"");
    ASSERT_EQ(added.lines.size(), 3u);
    const std::vector<Decode::RecordField> own = {{u"001", u"x"},
                                                  {u"010", u"  " + Sub(u'a', u"978-7-5360-1234-X$") + Sub(u'd', u"CNY9")},
                                                  {u"200", u"1 " + Sub(u'a', u"题名")},
                                                  {u"690", u"  " + Sub(u'a', u"TP311")}};
    for (const RecordEncoding counts : {RecordEncoding::Gbk, RecordEncoding::Utf8}) {
        const std::u16string record = Decode::ComposeRecord(kLeader, own, counts);
        const std::u16string third = Templates::WithTemplateFields(record, counts, added, {u"20261230", 2});
        EXPECT_EQ(third, Decode::ComposeRecord(kLeader,
                                               {own[0], own[1], {u"010", u"  " + Sub(u'z', u"local")}, own[2], own[3],
                                                {u"690", u"  " + Sub(u'a', u"978-7-5360-1234-X$") + Sub(u'c', u"20261230")},
                                                {u"905", u"  " + Sub(u'a', u"BRV") + Sub(u'b', u"000102")}},
                                               counts));
    }
    // The count keeps N's width until it needs more; a MARC 21 record's ISBN is its 020 $a without its
    // qualifier, never its 010 (the LCCN).
    const std::u16string marc21 = Decode::ComposeRecord(
        kLeader,
        {{u"010", u"  " + Sub(u'a', u"   00047856 ")},
         {u"020", u"  " + Sub(u'a', u"9780262046305 (pbk.)")},
         {u"245", u"10" + Sub(u'a', u"Title")}},
        RecordEncoding::Utf8);
    const Templates::FieldTemplate count = Templates::ReadFieldTemplate(u"=905  \\\\$b{seq:98}$c{isbn}", error);
    EXPECT_NE(Templates::WithTemplateFields(marc21, RecordEncoding::Utf8, count, {u"", 3})
                  .find(Sub(u'b', u"101") + Sub(u'c', u"9780262046305") + u"\x1E"),
              std::u16string::npos);
    // A CNMARC record's is its 010 $a: its 020 is a national bibliography number, no ISBN.
    const std::u16string cnmarc = Decode::ComposeRecord(
        kLeader, {{u"020", u"  " + Sub(u'a', u"CN") + Sub(u'b', u"2004-12345")}, {u"200", u"1 " + Sub(u'a', u"题名")}}, Decode::RecordEncoding::Gbk);
    EXPECT_NE(Templates::WithTemplateFields(cnmarc, RecordEncoding::Gbk, count, {u"", 0}).find(Sub(u'c', u"") + u"\x1E"),
              std::u16string::npos);
}

// A record that holds a template's field already (added in the editor, or by an export before) does not
// get it again, whatever number or ISBN it was given then; a control field takes the place of the
// record's own, never a second 001.
TEST(FieldTemplate, AFieldTheRecordHoldsIsNotAddedAgainAndAControlFieldIsNotRepeated) {
    std::u16string error;
    const Templates::FieldTemplate added =
        Templates::ReadFieldTemplate(u"=905  \\\\$aBRV$b{seq:000100}$c{isbn}\n=001  BRV{seq:1}\n=801  \\0$aCN$b{date}", error);
    ASSERT_EQ(error, u"");
    const std::u16string first = Decode::ComposeRecord(
        kLeader, {{u"001", u"012000123"}, {u"010", u"  " + Sub(u'a', u"978-7-111-07919-4")}, {u"200", u"1 " + Sub(u'a', u"题名")}}, Decode::RecordEncoding::Gbk);
    EXPECT_FALSE(Templates::HoldsTemplateFields(first, RecordEncoding::Gbk, added));
    const std::u16string once = Templates::WithTemplateFields(first, RecordEncoding::Gbk, added, {u"20261230", 5});
    const std::u16string expected = Decode::ComposeRecord(
        kLeader, {{u"001", u"BRV6"},
                  {u"010", u"  " + Sub(u'a', u"978-7-111-07919-4")},
                  {u"200", u"1 " + Sub(u'a', u"题名")},
                  {u"801", u" 0" + Sub(u'a', u"CN") + Sub(u'b', u"20261230")},
                  {u"905", u"  " + Sub(u'a', u"BRV") + Sub(u'b', u"000105") + Sub(u'c', u"978-7-111-07919-4")}}, Decode::RecordEncoding::Gbk);
    EXPECT_EQ(once, expected);
    EXPECT_TRUE(Templates::HoldsTemplateFields(once, RecordEncoding::Gbk, added));
    // Again, on another day with another number: nothing changes.
    EXPECT_EQ(Templates::WithTemplateFields(once, RecordEncoding::Gbk, added, {u"20270101", 9}), once);
    // A 905 of another form (another library's) is no 905 of this template.
    const std::u16string other = Decode::ComposeRecord(
        kLeader, {{u"200", u"1 " + Sub(u'a', u"题名")}, {u"905", u"  " + Sub(u'a', u"XYZ") + Sub(u'b', u"12")}}, Decode::RecordEncoding::Gbk);
    EXPECT_NE(Templates::WithTemplateFields(other, RecordEncoding::Gbk, added, {u"20261230", 0}).find(Sub(u'a', u"BRV")),
              std::u16string::npos);
}

TEST(FieldTemplate, ATemplateThatMakesNoFieldIsRefusedWithItsLine) {
    const struct {
        const char* name;
        std::u16string text;
        std::u16string error;
    } cases[] = {
        {"TwoDigitTag", u"=905  \\\\$ax\n=90  \\\\$ax", u"第2行：字段行须以“=”、三个字符的字段标识符和两个空格开始"},
        {"SeqWithoutNumber", u"\n\n=905  \\\\$b{seq:x}", u"第3行：“{seq:N}”的N须是数字"},
        {"SeqOfNineteenDigits", u"=905  \\\\$b{seq:1234567890123456789}", u"第1行：“{seq:N}”的N最多18位数字"},
        {"UnknownPlaceholder", u"=905  \\\\$b{shelf}", u"第1行：有无法识别的“{…}”记号"},
        {"NoSubfieldCode", u"=905  \\\\$", u"第1行：有“$”之后没有子字段代码"},
    };
    for (const auto& c : cases) {
        std::u16string error;
        const Templates::FieldTemplate added = Templates::ReadFieldTemplate(c.text, error);
        EXPECT_EQ(error, c.error) << c.name << " " << Decode::TextToUtf8(error);
        EXPECT_TRUE(added.lines.empty()) << c.name;
    }
    // A record that would grow past ISO 2709's numbers is refused, not cut.
    std::u16string error;
    const Templates::FieldTemplate big = Templates::ReadFieldTemplate(u"=500  \\\\$a" + std::u16string(9990, u'x'), error);
    ASSERT_EQ(error, u"");
    std::vector<Decode::RecordField> fields;
    for (int i = 0; i < 10; ++i)
        fields.push_back({u"500", u"  " + Sub(u'a', std::u16string(9900, u'y'))});
    const std::u16string record = Decode::ComposeRecord(kLeader, fields, RecordEncoding::Utf8);
    EXPECT_THROW(Templates::WithTemplateFields(record, RecordEncoding::Utf8, big, {}), Templates::FieldsTooLong);  // not "cannot be read"
}

}  // namespace
