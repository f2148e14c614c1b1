// A file of MARC text as brevora-marc's input (a file whose first line begins with "=LDR"): its records
// read with the program's own reader, counted in UTF-8, and written in any form.
#pragma once

#include "AddedFields.h"

#include "export/ExportFormats.h"

#include <optional>
#include <string>

namespace BrevoraMarc {

// The text of the file at `path` when it is MARC text (its first line begins with "=LDR"), a byte-order
// mark left out; none when it is not, or cannot be read. Text that is neither UTF-8 nor GBK is refused:
// it is named with its line on standard error and none is given, `refused` set. A file read as GBK is
// said so on standard error.
std::optional<std::u16string> MarcTextOfFile(const std::string& path, bool& refused);

// When the file at `path` is MARC text, writes its records in `format`, the fields `added` added to
// each, and gives the exit status (a record that makes none is named with its line, and the status is
// 1, as it is when the file's text is refused); none when it is not MARC text.
// With `convert`, each MARC 21 record is written as CNMARC (one that is not is written as it is and named,
// status 1).
std::optional<int> WriteMarcTextFile(const std::string& path, const Export::ExportFormat& format,
                                     const AddedFields& added, bool convert = false);

}  // namespace BrevoraMarc
