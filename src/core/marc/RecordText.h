// A record as readable lines: a header line from the leader, then one line per field with tag,
// indicators and body, subfield delimiters shown as "■". Lines are joined with CR LF.
#pragma once

#include "marc/ParsedRecord.h"

#include <string>
#include <string_view>

namespace Decode {

inline constexpr char16_t kSubfieldMark = u'\u25A0';  // ■

// The display text; the empty text for an empty record. Throws RecordError for a record without a
// readable directory, an entry whose tag, length or starting position is not a number or is cut off by
// the directory's end, and a data field shorter than its two indicators.
std::u16string MarcToDisplayText(const ParsedRecord& record);
std::u16string MarcToDisplayText(std::u16string_view record, RecordEncoding counts);

}  // namespace Decode
