// The forms of an ISBN: a scanner reads the EAN-13 on the book (9787115270757), an older list or record
// holds the ISBN-10 (7115270759), a record the hyphenated form (978-7-115-27075-7). Catalogues index
// whichever form their records hold, so a search asks for all of them, and two list entries that are
// forms of one ISBN are one book. Hyphens are placed by the International ISBN Agency's ranges.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Isbn {

struct Forms {
    std::u16string isbn13;            // 9787115270757
    std::u16string isbn13Hyphenated;  // 978-7-115-27075-7; the plain form where the ranges place no hyphens
    std::u16string isbn10;            // 7115270759; empty for a 979 ISBN, which has none
    std::u16string isbn10Hyphenated;  // 7-115-27075-9
};

// The forms of the ISBN a text holds, with or without hyphens and spaces, with a qualifier or a price
// after it ("978-7-115-27075-7 (pbk.) : CNY99.00", "ISBN 7115270759"), full-width digits read as digits;
// none when it holds none whose check digit holds (an ISMN, 979-0, is not an ISBN).
std::optional<Forms> FormsOf(std::u16string_view text);

// The distinct forms to search for, ISBN-13 first; the text as it is (spaces trimmed) when it holds no
// ISBN.
std::vector<std::u16string> SearchForms(std::u16string_view text);

// The key under which two texts are one ISBN: the ISBN-13, or none for a text that holds no ISBN.
std::optional<std::u16string> Key(std::u16string_view text);

// Whether the check digit of a 10-digit (the last may be X) or 13-digit number holds.
bool CheckDigitHolds(std::u16string_view number);

}  // namespace Isbn
