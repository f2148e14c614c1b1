// The one directory writer: a record's directory entries (tag, length in 4 digits, start in 5) as its
// fields are written one after another, each start counted from the base address, and the record's
// length and base address for its leader. Every writer of a record's layout (the standard records in
// GBK and UTF-8, a record composed as text) writes its directory here.
#pragma once

#include "iso2709/Limits.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace Iso2709 {

// `value` as `width` decimal digits at `to`, the lowest place last (a value too large loses its
// highest digits: callers check the limits first).
void WriteDigits(char* to, std::size_t value, int width);
// `value` in decimal digits appended to `out`, at least `width` of them (zeros before); a value too large
// for them keeps all its digits.
void AppendDigits(std::string& out, std::size_t value, int width);

class Directory {
  public:
    // The directory of a record of `fields` fields.
    explicit Directory(std::size_t fields) : fields_(fields) { entries_.reserve(fields * kEntryLength); }

    // The next field, `length` bytes as the record's numbers count them (its terminator included), has
    // the three-character `tag`: its entry is written. False when the field is longer than a field can
    // be or the record passes the longest a record can be with it (the entry then holds more digits than
    // its places, which the writers that refuse such records never write out).
    bool Add(std::string_view tag, std::size_t length);
    // A tag given as text (three plain ASCII characters: the writers check).
    bool Add(std::u16string_view tag, std::size_t length);

    std::string_view Entries() const { return entries_; }
    // Where the data begins: after the leader, the directory and its terminator.
    std::size_t Base() const { return kLeaderLength + std::max(entries_.size(), fields_ * kEntryLength) + 1; }
    // The record's length: its base, its fields and the record terminator.
    std::size_t RecordLength() const { return Base() + data_ + 1; }
    // The record length (places 0-4) and the base address (12-16) written into a leader.
    void WriteNumbers(char* leader) const;
    // A number as the leader of a record composed as text writes it (AppendDigits).
    static std::u16string NumberText(std::size_t value, int width);

  private:
    std::size_t fields_;
    std::string entries_;
    std::size_t data_ = 0;  // bytes of the fields added so far
};

}  // namespace Iso2709
