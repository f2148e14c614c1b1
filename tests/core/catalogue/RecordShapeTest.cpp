// A Z39.50 record whose own numbers do not describe it, as a server that cut it sends it: told with what
// is wrong; a whole record passes.
#include "catalogue/RecordShape.h"
#include "marc/RecordComposer.h"
#include "support/TestRecords.h"
#include "text/TextCodecs.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordShape, ARecordCutOrMiscountedIsToldAndAWholeOnePasses) {
    using TestRecords::Sub;
    const std::string whole = Decode::TextToGbk(TestRecords::BuildRecord(
        {{u"001", u"1"}, {u"200", u"1 " + Sub(u'a', u"题名")}, {u"330", u"  " + Sub(u'a', u"提要")}}));
    EXPECT_EQ(Catalogue::DirectoryFlaw(whole), "");

    std::string cut = whole.substr(0, whole.size() - 8) + "\x1E\x1D";  // the last field cut short
    EXPECT_EQ(Catalogue::DirectoryFlaw(cut).substr(0, 18), "记录长度写作");

    std::string fiveDigits = whole;  // a field's length written past its four places: the entry shifts
    fiveDigits.replace(24 + 12 + 3, 4, "0099");
    EXPECT_EQ(Catalogue::DirectoryFlaw(fiveDigits), "字段200的长度或位置与字段结束符不符");
}

}  // namespace
