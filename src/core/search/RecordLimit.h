// The single search's record limit, as its box keeps it: a whole number, what the box shows after each
// change.
#pragma once

#include <string>
#include <string_view>

namespace Search {

// A text that reads as a number (optional sign, digits, decimal point, exponent; blanks around it) becomes
// that number as a 32-bit integer, halves rounded to even, in plain decimal ("007" gives "7", "2.5" gives
// "2", "1e2" gives "100"); anything else, an empty text or a number out of range too, becomes "10".
std::u16string NormalizeRecordLimit(std::u16string_view text);

inline constexpr char16_t kDefaultRecordLimit[] = u"10";

// A batch run asks for at most this many records an entry.
inline constexpr long long kBatchRecordLimit = 399;

}  // namespace Search
