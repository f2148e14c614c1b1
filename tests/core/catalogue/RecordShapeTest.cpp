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

    // Entries whose leader says they hold an 8-digit field length: the record may be whole by its own
    // entry map, but no MARC reader here reads such a directory, so it is told.
    std::string eightDigits = whole;
    eightDigits[20] = '8';
    EXPECT_EQ(Catalogue::DirectoryFlaw(eightDigits), "目录项的字段长度写作8位、起始位置写作5位（应为4位和5位）");
}

}  // namespace
