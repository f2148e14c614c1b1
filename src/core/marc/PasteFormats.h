// The texts that the Danchen and Jinpan library systems accept when a record is pasted: fields one
// after another without line breaks, U+001F before each subfield code and U+001E after each field.
#pragma once

#include "marc/RecordEncoding.h"

#include <string>
#include <string_view>

namespace Decode {

// Danchen: the data fields of a display text (tag, indicators, body), without leader or control fields.
// Never fails; an empty display text gives the empty text.
std::u16string MarcToDanchenPaste(std::u16string_view displayText);

// Jinpan: a head from leader characters 6 to 9, then every field line of the record's display text.
// Throws RecordError when the record has no display text.
// `counts` is the encoding the record's numbers count in.
std::u16string MarcToJinpanPaste(std::u16string_view record, RecordEncoding counts);

}  // namespace Decode
