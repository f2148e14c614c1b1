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
    Decode::AppendStandardRecord(record, standard);

    std::string out = "keep";
    std::size_t dropped = 5;
    Decode::AppendMarcXmlRecord(record, out, dropped);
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
    EXPECT_EQ(dropped, 5u + 2u);  // the bell and the indicator

    // A record that cannot be read adds nothing.
    EXPECT_THROW(Decode::AppendMarcXmlRecord(u"00024nam0 2200025   450 ", out, dropped), Decode::RecordError);
    EXPECT_TRUE(out.ends_with("</record>\n"));
    EXPECT_EQ(dropped, 7u);
}

}  // namespace
