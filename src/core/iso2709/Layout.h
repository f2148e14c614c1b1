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

// The value of `width` digits of text (or of a record's bytes) at `from`, or none when they are not all
// digits.
inline std::optional<std::size_t> DigitsAt(const char16_t* from, int width) {
    std::size_t value = 0;
    for (int k = 0; k < width; ++k) {
        if (from[k] < u'0' || from[k] > u'9')
            return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(from[k] - u'0');
    }
    return value;
}
inline std::optional<std::size_t> DigitsAt(const char* from, int width) {
    std::size_t value = 0;
    for (int k = 0; k < width; ++k) {
        if (from[k] < '0' || from[k] > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(from[k] - '0');
    }
    return value;
}

}  // namespace Iso2709
