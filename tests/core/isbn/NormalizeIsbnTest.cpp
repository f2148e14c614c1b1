#include "Decode.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    std::u16string line;
    std::u16string key;
};

TEST(NormalizeIsbn, KeysLinesByIsbn13OrByTheTrimmedLine) {
    const KeyCase cases[] = {
        {u"978-7-5360-1234-5", u"9787536012349"},  // check digit recomputed
        {u"9787536012349", u"9787536012349"},
        {u"7-5360-1234-X", u"9787536012349"},
        {u"7-5360-1234-x", u"9787536012349"},
        {u"7-5360-1234-Ｘ", u"9787536012349"},  // full-width check letter
        {u"ISBN 7536012345", u"9787536012349"},
        {u"753601234", u"9787536012349"},
        {u"978753601234", u"9787536012349"},
        {u"9787536012345 9787536012346", u"9787536012349"},  // the first twelve digits decide
        {u"979-10-90636-07-1", u"9789791090636"},            // 979 is read as an ISBN-10 body
        {u"  12345678  ", u"12345678"},                      // fewer than nine kept
        {u"abc-12345678", u"abc-12345678"},
        {u"X12345678901", u"X12345678901"},  // X inside the stem
        {u"978123456", u"978123456"},        // stem shorter than twelve
        {u"  9787111234562  ", u"9787111234562"},
        {u"", u""},
        {u"   ", u""},
        {u"书号：7-5360-1234-X", u"9787536012349"},
        {u"\t7-5360-1234-X",
         u"9787536012349"},  // only spaces are trimmed, but the tab is dropped with the rest
        {u"７５３６０１２３４５", u"７５３６０１２３４５"},  // full-width digits are not digits here
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(Decode::NormalizeIsbn(c.line), c.key) << TestRecords::Utf8(c.line);
    }
}

}  // namespace
