// Whether a record's bytes lie as its numbers say: the leader and a directory of whole entries in plain
// ASCII, each tag three plain characters, the fields one after another from the base address, each
// ending in its one field terminator with no record terminator inside it, and then the record's end
// (its terminator, or none, as the record service sends records). Such a record can be read and written
// as it is, field by field, from its bytes alone.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace Iso2709 {

struct Laid {
    std::size_t base = 0;     // where the data begins
    std::size_t entries = 0;  // the directory's entries, one a field
    bool terminated = false;  // the record terminator follows the last field
};

std::optional<Laid> LaidOut(std::string_view bytes);

}  // namespace Iso2709
