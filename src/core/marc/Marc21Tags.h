// The tags of the MARC 21 Format for Bibliographic Data with what each allows: whether it repeats, the
// values of its indicators and its subfield codes. Generated into Marc21TagTable.cpp from the format's
// tabulation (scripts/marc21-tag-table).
#pragma once

#include <cstddef>
#include <string_view>

namespace Decode {

struct Marc21Tag {
    const char* tag;
    bool repeatable;
    const char* ind1;          // the values it may take, " " for blank; "*" as the linked field's (880)
    const char* ind2;
    const char* onceCodes;        // subfield codes that may appear once
    const char* repeatableCodes;  // subfield codes that may repeat
};

extern const Marc21Tag kMarc21Tags[];
extern const std::size_t kMarc21TagCount;

// The tag's row, or null for a tag the format does not define (a local 9XX field, for instance).
const Marc21Tag* FindMarc21Tag(std::u16string_view tag);

}  // namespace Decode
