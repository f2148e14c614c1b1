// A Z39.50 target's ISO 2709 record as it arrived: whether its own numbers describe it. A server that
// wrote a record past ISO 2709's limits cut it, or wrote a five-digit length into a four-digit place;
// what arrives then is no longer what its directory says, and the cataloguer is told so.
#pragma once

#include <string>
#include <string_view>

namespace Catalogue {

// What is wrong with the record's numbers, in Chinese ("记录长度写作…"); empty when the leader's length is
// the record's size and every directory entry ends at a field terminator.
std::string DirectoryFlaw(std::string_view record);

}  // namespace Catalogue
