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

// A subfield of a field's bytes, in an encoding whose characters' bytes never hold the delimiter (GBK's
// trail bytes are 0x40 and above; UTF-8's 0x80 and above): its code is the byte after the delimiter.
struct ByteSubfield {
    char code = 0;  // 0 for a delimiter that nothing follows
    std::string_view value;
};

namespace Cut {

template <typename Char, typename Each>
void EachSubfield(std::basic_string_view<Char> field, Each each) {
    constexpr Char kDelimiter = static_cast<Char>(kSubfieldDelimiter);
    for (std::size_t at = field.find(kDelimiter); at != std::basic_string_view<Char>::npos;) {
        const std::size_t next = field.find(kDelimiter, at + 1);
        const std::basic_string_view<Char> piece =
            field.substr(at + 1, next == std::basic_string_view<Char>::npos ? std::basic_string_view<Char>::npos : next - at - 1);
        if (!each(piece.empty() ? Char{0} : piece[0], piece.empty() ? piece : piece.substr(1)))
            return;
        at = next;
    }
}

}  // namespace Cut

// Calls `each(subfield)` for every subfield of `field`, in order, until it gives false.
template <typename Each>
void ForEachSubfield(std::u16string_view field, Each each) {
    Cut::EachSubfield(field, [&each](char16_t code, std::u16string_view value) { return each(Subfield{code, value}); });
}
// The same over a field's bytes.
template <typename Each>
void ForEachSubfield(std::string_view field, Each each) {
    Cut::EachSubfield(field, [&each](char code, std::string_view value) { return each(ByteSubfield{code, value}); });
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
