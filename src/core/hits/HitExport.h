// An export of the hit list: every hit's record written through one row of the table of export formats.
#pragma once

#include "hits/HitList.h"
#include "marc/ExportFormats.h"

#include <string>

namespace Hits {

// Writes every hit's record to the file at `path` in `format` (appended or replacing it as the format
// says), then marks the hits exported. Throws Decode::ExportError when the file cannot be written (the
// hits stay as they were); `notes` tells what the format could not hold.
void ExportHits(const std::string& path, const Decode::ExportFormat& format, HitList& hits,
                Decode::ExportNotes& notes);

}  // namespace Hits
