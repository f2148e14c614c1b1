// Records as MARCXML: one UTF-8 <collection> in the MARC 21 slim namespace, each record with its leader
// (the standard record's, numbers counted in GBK bytes; leader/09 "a" for MARC 21, whose MARCXML is
// Unicode), control fields (tags 001-009) first, then data fields with indicators and subfields, each
// field with the record's own characters. Characters that XML 1.0 cannot hold are dropped and counted;
// a data field without a subfield, which the schema does not allow, is left out and counted.
#pragma once

#include "marc/RecordEncoding.h"

#include "marc/MarcExport.h"

#include <string>
#include <string_view>
#include <vector>

namespace Decode {

// The document around the records.
std::string MarcXmlHead();
std::string MarcXmlTail();

// Appends one <record> element and a line end to `out`. `dropped` grows by the characters left out.
// Gives the number of data fields left out for want of a subfield. Throws RecordError, leaving `out` as
// it was, for a record that cannot be written as a standard record (AppendStandardRecord). `counts` is
// the encoding the record's numbers count in.
std::size_t AppendMarcXmlRecord(std::u16string_view record, std::string& out, std::size_t& dropped,
                                RecordEncoding counts = RecordEncoding::Gbk);

// The export pieces of the whole document; `skipped` counts the records that could not be read and
// `dropped` the characters left out (both must outlive the pieces).
ExportPieces MarcXmlPieces(const std::vector<std::u16string_view>& records, std::size_t& skipped,
                           std::size_t& dropped, std::size_t& emptyFields);

}  // namespace Decode
