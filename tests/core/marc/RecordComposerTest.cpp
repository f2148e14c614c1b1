#include "Decode.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

namespace {

TEST(ComposeRecord, WorkedExampleComesOutByteForByte) {
    const std::u16string record =
        Decode::ComposeRecord(u"?????nam0 22?????   450 ", {{u"001", u"012000123"},
                                                            {u"005", u"20120919101010.0"},
                                                            {u"010",
                                                             u"  \x1F"
                                                             u"a978-7-111-12345-6\x1F"
                                                             u"dCNY45.00"},
                                                            {u"200",
                                                             u"1 \x1F"
                                                             u"a数据结构\x1F"
                                                             u"f王明 编著"}}, Decode::RecordEncoding::Gbk);
    EXPECT_EQ(record, TestRecords::kWorkedExample) << TestRecords::Utf8(record);
}

TEST(ComposeRecord, RecordWithoutFieldsHasAnEmptyDirectory) {
    EXPECT_EQ(Decode::ComposeRecord(u"00000nam0 2200000   450 ", {}, Decode::RecordEncoding::Gbk), u"00026nam0 2200025   450 \x1E\x1D");
}

}  // namespace
