/*
 * Walks the directory once, keeping in `next` the place where the following field must begin, and
 * accepts the bytes only if the fields run on without gap or overlap to the end.
 */
#include "iso2709/Layout.h"

#include "iso2709/Limits.h"

#include <algorithm>

namespace Iso2709 {

std::optional<Laid> LaidOut(std::string_view bytes) {
    const std::size_t directoryEnd = bytes.find('\x1E');
    // At least one whole entry is required: with one entry the directory ends at 24 + 12 = 36 and
    // the base is 37.
    if (directoryEnd == std::string_view::npos || directoryEnd <= kLeaderLength ||
        directoryEnd >= kLastAddressableCharacter || (directoryEnd - kLeaderLength) % kEntryLength != 0)
        return std::nullopt;
    if (!std::all_of(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(directoryEnd),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::nullopt;
    Laid laid;
    laid.base = directoryEnd + 1;
    laid.entries = (directoryEnd - kLeaderLength) / kEntryLength;
    std::size_t next = laid.base;
    for (std::size_t entry = kLeaderLength; entry < directoryEnd; entry += kEntryLength) {
        const char* e = bytes.data() + entry;
        if (!std::all_of(e, e + 3, [](char c) { return c >= 0x20 && c < 0x7F; }))
            return std::nullopt;
        const std::optional<std::size_t> length = DigitsAt(e + 3, 4);
        const std::optional<std::size_t> start = DigitsAt(e + 7, 5);
        // A zero length is refused before `*length - 1` is taken below, where it would wrap round.
        if (!length || !start || *length == 0 || laid.base + *start != next || next + *length > bytes.size())
            return std::nullopt;
        const std::string_view field = bytes.substr(next, *length - 1);
        // Two scans of the bytes (memchr) rather than one of both characters, which reads byte by byte.
        if (bytes[next + *length - 1] != '\x1E' || field.find('\x1E') != std::string_view::npos ||
            field.find('\x1D') != std::string_view::npos)
            return std::nullopt;
        next += *length;
    }
    // The terminator's byte is counted even when the record comes without one, so a record that
    // passes still fits once it is added.
    if (next + 1 > kLongestRecord)
        return std::nullopt;
    if (next == bytes.size())
        return laid;
    if (next + 1 == bytes.size() && bytes[next] == '\x1D') {
        laid.terminated = true;
        return laid;
    }
    return std::nullopt;
}

}  // namespace Iso2709
