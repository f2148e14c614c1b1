// The tags of the MARC 21 Format for Bibliographic Data with what each allows: whether it repeats, the
// values of its indicators and its subfield codes; and LoC's code lists of languages and geographic areas.
// Generated into Marc21TagTable.cpp and Marc21CodeLists.cpp from their tabulations (scripts/marc21-tables).
#pragma once

#include <cstddef>
#include <string_view>

namespace Check {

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

// The code lists, each sorted.
extern const char* const kMarc21Languages[];
extern const std::size_t kMarc21LanguagesCount;
extern const char* const kMarc21ObsoleteLanguages[];
extern const std::size_t kMarc21ObsoleteLanguagesCount;
extern const char* const kMarc21Areas[];
extern const std::size_t kMarc21AreasCount;
extern const char* const kMarc21ObsoleteAreas[];
extern const std::size_t kMarc21ObsoleteAreasCount;

enum class CodeStanding { Current, Obsolete, Unknown };
// Where a code stands in a list and its obsolete part (MARC languages, geographic areas).
CodeStanding StandingIn(std::u16string_view code, const char* const* current, std::size_t currentCount,
                        const char* const* obsolete, std::size_t obsoleteCount);

}  // namespace Check
