// Writing a record: the directory and the leader's length and base address counted in GBK bytes, as
// the record service sends them, or in the bytes of another encoding.
#pragma once

#include "marc/RecordEncoding.h"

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
                             RecordEncoding counts = RecordEncoding::Gbk);

// The same record with its numbers counted in `to` instead of `from`: every field's own text, the
// directory and the leader's length and base address counted anew. Throws RecordError when its directory
// cannot be read.
std::u16string RecordCountedIn(std::u16string_view record, RecordEncoding from, RecordEncoding to);

}  // namespace Decode
