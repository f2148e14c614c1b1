// A record as every library tool reads it: ISO 2709 in GBK with the record length, the base address and
// every directory length and start counted in the bytes actually written, each field ending in 0x1E and
// the record in 0x1D. Records from the service whose numbers disagree with their bytes come out right.
#pragma once

#include "marc/MarcExport.h"
#include "marc/RecordEncoding.h"

#include <string>
#include <string_view>
#include <vector>

namespace Decode {

// The leader and the fields of a record as its standard record holds them: each field as its
// directory names it, without terminators (a record terminator that a field's length took in at the
// record's end belongs to the record).
struct StandardField {
    std::u16string_view tag;   // three plain ASCII characters, in the record's text
    std::u16string_view text;  // in the record's text, or in `RecordParts::decoded`
};
struct RecordParts {
    std::string leader;  // 24 characters, as written
    std::vector<StandardField> fields;
    // The fields of a record whose numbers disagree with its bytes, read again from the bytes its
    // directory names.
    std::vector<std::u16string> decoded;
};

// Appends the record's standard ISO 2709 bytes to `out`; a leader character that is not plain ASCII
// becomes a space. Throws RecordError, leaving `out` as it was, when the record cannot be read, a tag is
// not three plain ASCII characters, or the record is too large for the format's numbers (more than
// 99,999 bytes, a field of more than 9,999). With `parts`, the record's leader and fields are left
// there too (each field's own text, where a character GBK cannot hold is itself); their views last as
// long as the record's text and `parts` do. `counts` is the encoding the record's numbers count in: a
// record counted in UTF-8 is read by its UTF-8 bytes and written in GBK with its numbers counted anew.
// Gives how many characters GBK cannot hold were written as "?".
std::size_t AppendStandardRecord(std::u16string_view record, std::string& out, RecordParts* parts = nullptr,
                                 RecordEncoding counts = RecordEncoding::Gbk);

// The export pieces of every readable record back to back; `skipped` counts the records that could not
// be written and `replaced` the characters written as "?" (both must outlive the pieces).
ExportPieces StandardRecordPieces(const std::vector<std::u16string_view>& records, std::size_t& skipped,
                                  std::size_t& replaced);

}  // namespace Decode
