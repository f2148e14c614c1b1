#include "Decode.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TestRecords::Sub;

TEST(MarcXml, RecordElementEscapesMarkupAndDropsWhatXmlCannotHoldButKeepsWhatGbkCannot) {
    const std::u16string record =
        TestRecords::BuildRecord({{u"001", u"id<1>&\"2\"\r\a"},
                                  {u"200", u"1\x01" + Sub(u'a', u"书名 & <x>") + Sub(u'<', u"v") + u"\x1F"},
                                  {u"300", Sub(u'a', u"注\U0001F600")}});
    std::string standard;
    Decode::AppendStandardRecord(record, standard, nullptr, Decode::RecordEncoding::Gbk);

    std::string out = "keep";
    Decode::ExportNotes notes;
    notes.dropped = 5;
    Decode::AppendMarcXmlRecord(record, out, notes, Decode::RecordEncoding::Gbk);
    EXPECT_EQ(
        out,
        "keep<record>\n"
        "  <leader>" +
            standard.substr(0, 24) +
            "</leader>\n"
            "  <controlfield tag=\"001\">id&lt;1&gt;&amp;&quot;2&quot;&#13;</controlfield>\n"
            "  <datafield tag=\"200\" ind1=\"1\" ind2=\" \">\n"
            "    <subfield code=\"a\">书名 &amp; &lt;x&gt;</subfield>\n"
            "    <subfield code=\"&lt;\">v</subfield>\n"
            "  </datafield>\n"
            "  <datafield tag=\"300\" ind1=\" \" ind2=\" \">\n"
            "    <subfield code=\"a\">注\U0001F600</subfield>\n"  // MARCXML is Unicode: not the GBK record's "?"
            "  </datafield>\n"
            "</record>\n");
    EXPECT_EQ(notes.dropped, 5u + 2u);  // the bell and the indicator

    // A record that cannot be read adds nothing.
    EXPECT_THROW(Decode::AppendMarcXmlRecord(u"00024nam0 2200025   450 ", out, notes, Decode::RecordEncoding::Gbk), Decode::RecordError);
    EXPECT_TRUE(out.ends_with("</record>\n"));
    EXPECT_EQ(notes.dropped, 7u);
}

TEST(MarcXml, ControlFieldsFirstNoEmptyDataFieldAndAMarc21LeaderThatSaysUnicodeAnd4500) {
    // A MARC 21 record (245, no 200) whose leader says neither "a" nor "4500", a control field after a
    // data field, and a data field with indicators only, which the schema does not allow.
    const std::u16string record = TestRecords::BuildRecord(
        {{u"001", u"id1"},
         {u"245", u"10" + Sub(u'a', u"Data structures /")},
         {u"500", u"  "},
         {u"008", u"120101s2012    cc            000 0 chi d"},
         {u"650", u" 0" + Sub(u'a', u"Data structures.")}},
        u"00000nam  2200000   450 ");
    std::string out;
    Decode::ExportNotes notes;
    Decode::AppendMarcXmlRecord(record, out, notes, Decode::RecordEncoding::Gbk);
    EXPECT_EQ(notes.emptyFields, 1u);
    const std::string leader = out.substr(out.find("<leader>") + 8, 24);
    EXPECT_EQ(leader[9], 'a');
    EXPECT_TRUE(leader.ends_with("4500")) << leader;
    EXPECT_LT(out.find("tag=\"008\""), out.find("tag=\"245\""));
    EXPECT_LT(out.find("tag=\"001\""), out.find("tag=\"008\""));
    EXPECT_EQ(out.find("tag=\"500\""), std::string::npos);
    EXPECT_NE(out.find("tag=\"650\""), std::string::npos);

    // The standard record keeps every field, and its leader too ends "4500".
    std::string standard;
    Decode::AppendStandardRecord(record, standard, nullptr, Decode::RecordEncoding::Gbk);
    EXPECT_EQ(standard.substr(20, 4), "4500");
    EXPECT_NE(standard.find("500000300"), std::string::npos);

    // A UNIMARC record (200) keeps its own leader/09 and entry map.
    const std::u16string unimarc = TestRecords::BuildRecord({{u"200", u"1 " + Sub(u'a', u"书名")}});
    std::string xml;
    Decode::ExportNotes unimarcNotes;
    Decode::AppendMarcXmlRecord(unimarc, xml, unimarcNotes, Decode::RecordEncoding::Gbk);
    EXPECT_EQ(unimarcNotes.emptyFields, 0u);
    EXPECT_EQ(xml.substr(xml.find("<leader>") + 8, 24).substr(9, 1), " ");
    EXPECT_TRUE(xml.substr(xml.find("<leader>") + 8, 24).ends_with("450 "));
}

}  // namespace
