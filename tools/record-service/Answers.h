// The bodies the stand-in service answers with, and the switch words that make an answer on demand.
#pragma once

#include "Catalogue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace RecordService {

// A list of record objects as the real service writes it: other members before "marcnr", the record's
// terminators and delimiters as raw characters, its final field terminator as the six characters \u001e,
// quotes and backslashes escaped as in JSON. UTF-8. No record gives "[]".
std::string RecordsBody(const std::vector<const CatalogueRecord*>& records);

// Answers shaped on demand, by the search value or the user name.
enum class Switch {
    Err0,         // body "err0"
    Err1,         // body "err1"
    Err2,         // body "err2"
    Status500,    // status 500 with a body
    Stall,        // nothing at all until the stall time has passed, then the usual answer
    StallMiddle,  // half of a records body, a pause of the stall time, then the rest
    Cut,          // half of a records body, then the connection closes
    Huge,         // a records body of a gigabyte
    Garbage,      // a 200 answer of bytes that are neither records nor UTF-8
    Repeat,       // as many records as "size" asks for, the catalogue repeated (for load tests)
};

std::optional<Switch> SwitchNamed(std::u16string_view word);

}  // namespace RecordService
