// An SRU target's record (MARCXML) as the ISO 2709 record, in UTF-8, that the rest of the program reads:
// written by YAZ, after a check that ISO 2709 can hold it whole (YAZ's writer drops fields past its
// limits and writes a five-digit length into a four-digit place without a word).
#pragma once

#include <string>
#include <string_view>

namespace Catalogue {

// The record's ISO 2709 bytes. Empty, with `refusal` empty, for text that is no MARCXML YAZ can read (a
// damaged record gives no row); empty, with `refusal` saying why in Chinese, for a record with a field
// of more than 9,999 bytes or of more than 99,999 bytes in all.
std::string SruRecordToIso2709(std::string_view xml, std::string& refusal);

}  // namespace Catalogue
