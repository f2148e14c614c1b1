// The key under which an ISBN list line counts as a duplicate of another.
#pragma once

#include <string>
#include <string_view>

namespace Decode {

// The ISBN-13 that a line names (978 stem, check digit recomputed), so that an ISBN-10 and the ISBN-13
// made from it share one key; a line that names none gives itself, trimmed of spaces.
std::u16string NormalizeIsbn(std::u16string_view line);

}  // namespace Decode
