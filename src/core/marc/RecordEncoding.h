// The encoding a record's numbers count bytes in, as the record routines name it.
#pragma once

#include "iso2709/Encoding.h"

namespace Decode {

using RecordEncoding = Iso2709::Encoding;

}  // namespace Decode
