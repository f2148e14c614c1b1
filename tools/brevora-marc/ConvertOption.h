// --convert cnmarc: each MARC 21 record of the input turned into CNMARC before it is written (a record
// that is not MARC 21 is written as it is and named on standard error).
#pragma once

#include "marc/RecordEncoding.h"

#include <string>

namespace BrevoraMarc {

struct ConvertOutcome {
    std::u16string record;     // converted, or the record as it was
    std::string notConverted;  // why it was not (UTF-8); empty when it was
    std::string unmapped;      // the MARC 21 fields left out ("035 066 880（…）"); empty for none
};

// `written` is the encoding the record is written in, which its 100 $a names.
ConvertOutcome ConvertToCnmarc(std::u16string record, Decode::RecordEncoding counts, Decode::RecordEncoding written);

}  // namespace BrevoraMarc
