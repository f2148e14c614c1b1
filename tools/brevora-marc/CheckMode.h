// brevora-marc check: every record of a file checked as the record editor checks it, one line per finding:
// the record's number in file order (from 1), a tab, the tag, a tab, the finding.
#pragma once

#include "marc/RecordFile.h"

#include <string>

namespace BrevoraMarc {

// Gives the exit status: 0 no finding, 1 some, 2 the file could not be read.
int Check(const std::string& path, Decode::FileEncoding encoding);

}  // namespace BrevoraMarc
