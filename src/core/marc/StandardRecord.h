// A record as every library tool reads it: ISO 2709 in GBK with the record length, the base address and
// every directory length and start counted in the bytes actually written, each field ending in 0x1E and
// the record in 0x1D. Records from the service whose numbers disagree with their bytes come out right.
#pragma once

#include "iso2709/Record.h"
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
// Whether a field is a control field: its tag begins "00" and no subfield delimiter follows its first
// two or three characters. danMARC's 00X fields carry indicators and subfields; YAZ (and so every
// reader built on it) reads them as data fields, and so do the outputs here.
bool ControlField(std::u16string_view tag, std::u16string_view text);

struct RecordParts {
    std::string leader;  // 24 characters, as written
    bool marc21 = false;  // MARC 21 by its tags: a 245 title and no 200 (UNIMARC's title)
    std::vector<StandardField> fields;
    // The fields of a record whose numbers disagree with its bytes, read again from the bytes its
    // directory names.
    std::vector<std::u16string> decoded;
    // The text of a record read from its bytes, which the fields are views of.
    std::u16string text;
};

// A record of an export that has a character written as "?": its number (from 1, in export order) and
// its title as the grid shows it.
struct ReplacedRecord {
    std::size_t number = 0;
    std::u16string title;
};

// What an export of records has to tell the user about what it wrote.
struct ExportNotes {
    std::size_t skipped = 0;      // records that could not be read or written: left out
    std::size_t irregular = 0;    // records read by a directory that disagrees with their field terminators
    std::size_t replaced = 0;     // characters GBK cannot hold, written as "?"
    std::size_t nonSorting = 0;   // non-sorting marks (NSB, NSE) left out of GBK: GBK has no such character
    std::size_t dropped = 0;      // characters XML 1.0 cannot hold, left out of MARCXML
    std::size_t emptyFields = 0;  // data fields without a subfield, left out of MARCXML
    // The records with a "?" (how many, and the first few of them by number and title).
    std::size_t replacedRecords = 0;
    std::vector<ReplacedRecord> firstReplaced;
    static constexpr std::size_t kReplacedNamed = 5;
};

// Adds what `later` tells, of records exported after those of `notes`, to `notes`.
void AddNotes(ExportNotes& notes, const ExportNotes& later);

// Appends the record's standard ISO 2709 bytes to `out`; a leader character that is not plain ASCII
// becomes a space. Throws RecordError, leaving `out` as it was, when the record cannot be read, has no
// field (a stray record terminator may cut a record down to its leader), a tag is not three plain ASCII
// characters, or the record is too large for the format's numbers (more than 99,999 bytes, a field of
// more than 9,999). With `parts`, the record's leader and fields are left there too (each field's own
// text, where a character GBK cannot hold is itself); their views last as long as the record's text and
// `parts` do. `counts` is the encoding the record's numbers count in: a record counted in UTF-8 is read
// by its UTF-8 bytes and written in GBK with its numbers counted anew. With `notes`, the characters
// written as "?" are counted there, and the record as irregular when a field its directory names does
// not end in a field terminator, or a data field does not begin with two indicators and a subfield (it
// is still written as its directory says).
void AppendStandardRecord(std::u16string_view record, std::string& out, RecordParts* parts, RecordEncoding counts,
                          ExportNotes* notes = nullptr);

// One record as the grid's export line writes it ("(ISO2709格式)", "文本形式"): its GBK bytes, then CR LF.
// A GBK-counted record whose bytes read back as itself is written exactly as it is held (numbers that
// disagree with its bytes too: they are the record's). Any other (counted in UTF-8, or with a character
// GBK writes otherwise: a non-sorting mark left out, a letter composed, a stand-in, a "?") is written
// field by field as GBK holds each, its numbers counted in the bytes written; its directory must be
// readable (else it is written as it is), and it must fit ISO 2709 (else RecordError, `out` as it was).
// An empty record is an empty line. In every case the record names the GBK it is written in (leader/09
// blank, a UNIMARC record's 100 $a: MarkWrittenInGbk). `notes` counts the "?" and the non-sorting marks left out.
void AppendRecordLine(std::u16string_view record, RecordEncoding counts, std::string& out, ExportNotes& notes);

// The same for a GBK-counted record given as its GBK bytes, which read back as the record: the bytes
// copied as they are when they are a standard record already but for the leader, else as
// AppendStandardRecord writes the record they hold.
void AppendStandardRecordOfGbk(std::string_view gbk, std::string& out, ExportNotes* notes = nullptr);

// The standard ISO 2709 record in GBK of a record as a value, as AppendStandardRecord writes its text: a
// record of whole GBK as AppendStandardRecordOfGbk writes it, one counted in UTF-8 read from its bytes.
void AppendStandardRecord(const Iso2709::Record& record, std::string& out, ExportNotes* notes);

}  // namespace Decode
