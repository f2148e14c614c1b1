// The International ISBN Agency's ranges, generated into IsbnRanges.cpp (scripts/isbn-ranges): for each
// registration group of the 978 and 979 prefixes, the ranges of its registrant elements. An element's
// length is the length of the range it falls in.
#pragma once

#include <cstddef>

namespace Isbn {

struct RegistrantRange {
    const char* low;
    const char* high;
};

struct RegistrationGroup {
    const char* prefix;  // "978" or "979"
    const char* group;   // "7", "957", "99937"
    std::size_t first;   // its first range in kRegistrantRanges
    std::size_t count;
};

extern const RegistrantRange kRegistrantRanges[];
extern const RegistrationGroup kRegistrationGroups[];
extern const std::size_t kRegistrationGroupCount;

}  // namespace Isbn
