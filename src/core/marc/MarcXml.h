// Records as MARCXML: one UTF-8 <collection> in the MARC 21 slim namespace, each record with its leader
// (the standard record's fixed places, its length and base address those of its UTF-8 form; leader/09
// "a" for MARC 21, whose MARCXML is Unicode), control fields (tags 001-009) first, then data fields with
// indicators and subfields, each field with the record's own characters, as its directory names them. Characters that XML 1.0 cannot hold are dropped and counted;
// a data field without a subfield, which the schema does not allow, is left out and counted.
#pragma once

#include "iso2709/Record.h"
#include "marc/RecordEncoding.h"

#include "marc/MarcExport.h"
#include "marc/StandardRecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace Decode {

// The document around the records.
std::string MarcXmlHead();
std::string MarcXmlTail();

// Appends one <record> element and a line end to `out`; `notes` counts the characters and data fields
// left out and an irregular record. Throws RecordError, leaving `out` as it was, for a record whose
// fields cannot be read as a standard record holds them (ReadStandardParts). `counts` is the encoding
// the record's numbers count in.
void AppendMarcXmlRecord(std::u16string_view record, std::string& out, ExportNotes& notes,
                         RecordEncoding counts);
// The same for a record as a value, read from its bytes where they lie as its numbers say.
void AppendMarcXmlRecord(const Iso2709::Record& record, std::string& out, ExportNotes& notes);

}  // namespace Decode
