// An export of the hit list: every hit's record written through one row of the table of export formats.
#pragma once

#include "hits/HitList.h"
#include "marc/ExportFormats.h"
#include "marc/FieldTemplate.h"

#include <string>

namespace Hits {

// Writes every hit's record to the file at `path` in `format` (appended or replacing it as the format
// says), then marks the hits exported. Throws Decode::ExportError when the file cannot be written (the
// hits stay as they were); `notes` tells what the format could not hold.
// With `added`, each hit is written with the template's fields added (the hits themselves stay as they
// are), the first hit as `first` says and each after it one further on; a record the fields cannot be
// added to is written as it is.
void ExportHits(const std::string& path, const Decode::ExportFormat& format, HitList& hits,
                Decode::ExportNotes& notes, const Decode::FieldTemplate* added = nullptr,
                const Decode::TemplateValues& first = {});

}  // namespace Hits
