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

// The number found without building the key is the key's number, for the lines it takes; the others
// are left to ListKey.
TEST(NormalizeIsbn, AListKeysNumberIsItsKeyAsANumber) {
    const struct {
        std::u16string line;
        bool numbered;
    } cases[] = {
        {u"9787536012349", true},      // an ISBN-13
        {u"9787536012340", true},      // its check digit wrong: recomputed
        {u"  9787536012349 ", true},   // spaces around it
        {u"9780000000002", true},
        {u"9791032305690", false},     // 979: whether it is an ISBN depends on its group
        {u"978753601234", false},      // twelve digits
        {u"97875360123490", false},    // fourteen
        {u"978-7-5360-1234-9", false}, // hyphens
        {u"７８７５３６０１２３４９", false},
        {u"7536012345", false},        // an ISBN-10
        {u"abcdefghijklm", false},
    };
    for (const auto& c : cases) {
        const std::optional<std::uint64_t> number = Isbn::ListKeyNumber(c.line);
        EXPECT_EQ(number.has_value(), c.numbered) << TestRecords::Utf8(c.line);
        if (number) {
            EXPECT_EQ(TestRecords::Utf8(Isbn::ListKey(c.line)), std::to_string(*number)) << TestRecords::Utf8(c.line);
        }
    }
}

}  // namespace
