// What ISO 2709 (and so MARC 21, UNIMARC and CNMARC) lays a record out with, and the one rule of its
// size: the record length is five digits and a field's length four, so no record is longer than 99,999
// bytes and no field than 9,999 (ISO 2709:2008, 4.3 and 4.4; MARC 21 Specifications, "Leader" and
// "Directory"). A record read from a file or a catalogue beyond that cannot be read by its numbers.
#pragma once

#include <cstddef>

namespace Iso2709 {

inline constexpr char16_t kFieldTerminator = u'\x1E';
inline constexpr char16_t kSubfieldDelimiter = u'\x1F';
inline constexpr char16_t kRecordTerminator = u'\x1D';
inline constexpr std::size_t kLeaderLength = 24;
inline constexpr std::size_t kEntryLength = 12;  // a tag, a length of 4 digits, a start of 5

inline constexpr std::size_t kLongestRecord = 99999;
inline constexpr std::size_t kLongestField = 9999;
// The base address is five digits: a directory may end no later than this character.
inline constexpr std::size_t kLastAddressableCharacter = 99999;

}  // namespace Iso2709
