// Writing a record: the directory and the leader's length and base address counted in GBK bytes, as
// the record service sends them, or in the bytes of another encoding.
#pragma once

#include "marc/RecordEncoding.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Decode {

struct RecordField {
    std::u16string tag;   // three characters
    std::u16string text;  // indicators and subfields (U+001F), without the field terminator
};

// The record text: the leader (24 characters; its length and base address are filled in), the directory,
// each field followed by U+001E, and U+001D at the end.
std::u16string ComposeRecord(std::u16string_view leader, const std::vector<RecordField>& fields,
                             RecordEncoding counts);

// The bytes a field's text takes in a record whose numbers count in `counts`, its terminator left out, as
// ComposeRecord counts them.
std::size_t FieldBytes(std::u16string_view text, RecordEncoding counts);

// Where fields stop fitting one ISO 2709 record counted in `counts`: the first longer than 9,999 bytes, or
// the one with which the record passes 99,999; none when they all fit.
struct Overflow {
    std::size_t field = 0;  // its index
    bool record = false;    // the record passes 99,999 bytes there (else the field is too long itself)
};
std::optional<Overflow> Iso2709Overflow(const std::vector<RecordField>& fields, RecordEncoding counts);

// The same record with its numbers counted in `to` instead of `from`: every field's own text, the
// directory and the leader's length and base address counted anew. Throws RecordError when its directory
// cannot be read.
std::u16string RecordCountedIn(std::u16string_view record, RecordEncoding from, RecordEncoding to);

}  // namespace Decode
