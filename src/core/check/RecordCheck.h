// Checking a record before it goes into a library system: its structure (the leader, tags, indicators,
// subfield codes, lengths) and the rules of its format. MARC 21 by the format's tag table (whether a
// field repeats, the values of its indicators, its subfields and whether they repeat, as MARC::Lint
// applies them), the 020 check digit and the 245 title with its punctuation and non-filing indicator;
// CNMARC (and UNIMARC) by its own: 001, 100 with its 36-character $a and the character sets at 26-29,
// 101, 200 with $a, the 010 check digit, the common tags that do not repeat.
#pragma once

#include "marc/MarcText.h"

#include "marc/RecordEncoding.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Check {

struct Finding {
    std::string tag;         // a field's tag, "LDR" for the leader or the record as a whole, "1XX"
    std::u16string message;  // in Chinese
    // The line of the record's MARC text it is about (MarcTextOf's, counted from 1: 1 the leader, 2 the
    // first field); 1 for the record as a whole.
    std::size_t line = 1;
};

// The findings of a record whose numbers count in `counts`, in the order of its fields; none for a sound
// record. A record that cannot be read gives one finding, which says why. Never throws but for memory.
std::vector<Finding> CheckRecord(std::u16string_view record, Decode::RecordEncoding counts);

// The findings of a MARC text holding one record, read as the editor's 保存 reads it, as the record it
// makes with its numbers counted in `counts`: why it makes none (a second record after an empty line, a
// character GBK cannot hold in a GBK-counted record, a line that makes no field), else the record's;
// `line` is the line of the text (from 1) each is on.
std::vector<Finding> CheckMarcText(std::u16string_view text, Decode::RecordEncoding counts);

// What a record converted from MARC 21 still needs that no conversion can give it, as a Chinese
// catalogue takes a record (told of a MARC text holding one CNMARC record): the class of the Chinese
// Library Classification (690), subject headings in Chinese (606), the library's holdings (905).
// Each a finding on line 1, its field's tag and what to do; none once the text holds the field.
std::vector<Finding> StillToDoAfterConversion(std::u16string_view text);

// A MARC text read once for 保存: the records it makes (as ReadMarcText reads them), where the first
// character a GBK-counted record cannot hold stands, and CheckMarcText's findings.
struct CheckedText {
    std::vector<Decode::MarcTextRecord> records;
    struct Place {
        std::size_t line = 0;    // from 1
        std::size_t column = 0;  // from 1, in characters
    };
    std::optional<Place> outsideGbk;
    std::vector<Finding> findings;
};
CheckedText ReadAndCheckMarcText(std::u16string_view text, Decode::RecordEncoding counts);

// The first character of `line` (a text line without its end) that GBK cannot hold as itself: its column,
// counted from 1 in characters (a surrogate pair is one); none when it holds them all.
std::optional<std::size_t> FirstColumnOutsideGbk(std::u16string_view line);

}  // namespace Check
