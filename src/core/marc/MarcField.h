// Looking up one value in a record: a four-character selector names a tag and a subfield code;
// for tags 001 and 005 it names the whole field.
#pragma once

#include "marc/ParsedRecord.h"

#include <optional>
#include <string>
#include <string_view>

namespace Decode {

// The first subfield with the selector's code in the first field of the selector's tag that holds one,
// or the whole 001 or 005 field; the empty text when nothing matches, when the selector is not four
// characters, or when the directory length is not a multiple of 12. Throws RecordError when the record
// has no readable directory, or when a matching entry's length or starting position is not a number.
std::u16string GetMarcField(const ParsedRecord& record, std::u16string_view selector);

// The value of the first subfield coded `code` in a field's text (what follows the code up to the next
// delimiter), skipping the indicators before the first delimiter; none when no subfield has the code.
std::optional<std::u16string_view> FindSubfield(std::u16string_view field, char16_t code);

// The same lookup on a record string read afresh.
std::u16string GetMarcField(std::u16string_view record, std::u16string_view selector,
                            RecordEncoding counts);

}  // namespace Decode
