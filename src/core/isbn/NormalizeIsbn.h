// An ISBN list line's normal form, and the key under which it counts as a duplicate of another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Decode {

// The ISBN-13 that a line names (978 stem, check digit recomputed), so that an ISBN-10 and the ISBN-13
// made from it share one key; a line that names none gives itself, trimmed of spaces.
std::u16string NormalizeIsbn(std::u16string_view line);

}  // namespace Decode

namespace Isbn {

// The key under which two lines of an ISBN list are one book: the ISBN-13 of a line that holds an ISBN
// in any form (its EAN-13, its ISBN-10, hyphenated or not, full-width digits too: Isbn::Key), else the
// line's NormalizeIsbn key.
std::u16string ListKey(std::u16string_view line);

// ListKey's key as its number, found without building it, for a line (trimmed of spaces) of thirteen
// plain digits beginning 978, as nearly every line of a list is: its first twelve digits and the check
// digit they give. None for any other line, whose key ListKey tells.
std::optional<std::uint64_t> ListKeyNumber(std::u16string_view line);

}  // namespace Isbn
