// A record as every library tool reads it: ISO 2709 in GBK with the record length, the base address and
// every directory length and start counted in the bytes actually written, each field ending in 0x1E and
// the record in 0x1D. Records from the service whose numbers disagree with their bytes come out right.
#pragma once

#include "marc/MarcExport.h"
#include "marc/RecordComposer.h"

#include <string>
#include <string_view>
#include <vector>

namespace Decode {

class ParsedRecord;

// The leader and the fields of a record as a standard record holds them: each field as its directory
// names it, without terminators (a record terminator that a field's length took in at the record's end
// belongs to the record).
struct RecordParts {
    std::u16string leader;  // 24 characters
    std::vector<RecordField> fields;
};

// The record's standard ISO 2709 bytes; a leader character that is not plain ASCII becomes a space.
// Throws RecordError when the record cannot be read, a tag is not three plain ASCII characters, or the
// record is too large for the format's numbers (more than 99,999 bytes, a field of more than 9,999).
// With `parts`, the record's leader (as written) and fields are left there too.
std::string StandardRecordBytes(std::u16string_view record, RecordParts* parts = nullptr);
// The same bytes appended to `out`; `out` is left as it was when the record cannot be written.
void AppendStandardRecord(std::u16string_view record, std::string& out, RecordParts* parts = nullptr);

// The export pieces of every readable record back to back; `skipped` (which must outlive the pieces)
// counts the records that could not be written.
ExportPieces StandardRecordPieces(const std::vector<std::u16string_view>& records, std::size_t& skipped);

}  // namespace Decode
