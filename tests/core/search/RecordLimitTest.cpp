// The record-limit rule on its own, where the box's length limit does not hide what any text gives.
#include "search/RecordLimit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LimitCase {
    const char* name;
    std::u16string typed;
    std::u16string shown;
};

TEST(RecordLimit, EveryTextGivesAWholeNumberOrTen) {
    const LimitCase cases[] = {
        {"Plain", u"7", u"7"},
        {"LeadingZeros", u"007", u"7"},
        {"PlusSign", u"+7", u"7"},
        {"NegativeZero", u"-0", u"0"},
        {"HalfRoundsToEven", u"2.5", u"2"},
        {"OtherHalfRoundsToEven", u"3.5", u"4"},
        {"PointFirst", u".5", u"0"},
        {"PointLast", u"5.", u"5"},
        {"Exponent", u"1.5e1", u"15"},
        {"BlanksAround", u"\t 12 \r\n", u"12"},
        {"LargestInteger", u"2147483647", u"2147483647"},
        {"SmallestInteger", u"-2147483648", u"-2147483648"},
        {"JustTooLarge", u"2147483648", u"10"},
        {"BeyondEveryDouble", u"1e999", u"10"},
        {"TooSmallForADouble", u"1e-400", u"0"},
        {"NegativeTooSmall", u"-1e-400", u"0"},
        {"TinyWithoutExponent", u"0." + std::u16string(400, u'0') + u"1", u"0"},
        {"HugeExponentDigits", u"1e99999999999999999999999", u"10"},
        {"ManyDigits", std::u16string(50000, u'9'), u"10"},
        {"ManyZerosThenSeven", std::u16string(50000, u'0') + u"7", u"7"},
        {"Empty", u"", u"10"},
        {"SignOnly", u"-", u"10"},
        {"PointOnly", u".", u"10"},
        {"ExponentWithoutDigits", u"1e", u"10"},
        {"FractionalExponent", u"1e2.5", u"10"},
        {"DecimalComma", u"1,5", u"10"},
        {"FullWidthDigits", u"１２", u"10"},
        {"Letters", u"abc", u"10"},
        {"BlankInside", u"1 2", u"10"},
    };
    for (const LimitCase& c : cases)
        EXPECT_EQ(Search::NormalizeRecordLimit(c.typed), c.shown) << c.name;
}

}  // namespace
