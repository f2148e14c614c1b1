// The one way a field's text is cut into its subfields: from its first subfield delimiter on, each
// delimiter opens a subfield whose first character is its code and the rest, up to the next delimiter,
// its value. What stands before the first delimiter (a data field's indicators) is no subfield. A
// delimiter with nothing after it opens an empty subfield, code 0.
#pragma once

#include "iso2709/Limits.h"

#include <string_view>
#include <vector>

namespace Iso2709 {

struct Subfield {
    char16_t code = 0;  // 0 for a delimiter that nothing follows
    std::u16string_view value;
};

// Calls `each(subfield)` for every subfield of `field`, in order, until it gives false.
template <typename Each>
void ForEachSubfield(std::u16string_view field, Each each) {
    for (std::size_t at = field.find(kSubfieldDelimiter); at != std::u16string_view::npos;) {
        const std::size_t next = field.find(kSubfieldDelimiter, at + 1);
        const std::u16string_view piece =
            field.substr(at + 1, next == std::u16string_view::npos ? std::u16string_view::npos : next - at - 1);
        if (!each(piece.empty() ? Subfield{} : Subfield{piece[0], piece.substr(1)}))
            return;
        at = next;
    }
}

// Every subfield of `field`, in order.
inline std::vector<Subfield> SubfieldsOf(std::u16string_view field) {
    std::vector<Subfield> subfields;
    ForEachSubfield(field, [&subfields](const Subfield& subfield) {
        subfields.push_back(subfield);
        return true;
    });
    return subfields;
}

}  // namespace Iso2709
