// A record as MARC text, the mnemonic form of LoC's MARCMaker and the field's record editors: one line a
// field, "=TAG  " and then, for a control field, its text; for a data field, its two indicators and its
// subfields, each "$" with its code and value. A blank in the leader, a control field or an indicator is
// "\"; in the data "$" is "{dollar}", "\" is "{bsol}", "{" is "{lcub}" and "}" is "{rcub}". The text is
// in the record's own characters. Records are separated by an empty line.
#pragma once

#include "iso2709/Record.h"
#include "marc/RecordComposer.h"
#include "marc/RecordEncoding.h"
#include "marc/StandardRecord.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Decode {

// The record's MARC text, its lines ending in CR LF: its leader and fields as its standard record holds
// them (ReadStandardParts). Throws RecordError for a record whose fields cannot be read so.
std::u16string MarcTextOf(std::u16string_view record, RecordEncoding counts);

// The MARC text of a record as a value appended to `out` in UTF-8, read from its bytes when they lie as
// its numbers say; with `notes`, the record counted as irregular as ReadStandardParts counts it.
// Throws as MarcTextOf does, `out` as it was.
void AppendMarcText(const Iso2709::Record& record, std::string& out, ExportNotes* notes);

// One record read from MARC text: the record string, its numbers counted in the encoding asked for, or
// why the text makes no record (in Chinese, with the line), and the line it begins on (from 1).
struct MarcTextRecord {
    std::u16string record;
    std::u16string error;  // empty when the text made a record
    std::size_t line = 0;
    std::size_t errorLine = 0;  // the line the error is on
};

// Every record of a MARC text, in order. Lines end in CR LF or LF; an empty line (or one of blanks) ends
// a record; a line that does not begin with "=" goes on the field before it. A record with a raw record,
// field or subfield terminator or a NUL in its lines is refused with the line: MARC text writes
// structure as "=" and "$", never as those characters.
// `firstLine` is the number of the text's first line: a text that is a piece of a longer one (cut after
// an empty line, so that its records are whole) numbers its lines as that one does.
std::vector<MarcTextRecord> ReadMarcText(std::u16string_view text, RecordEncoding counts, std::size_t firstLine = 1);

// One field's line ("=TAG  ...", its continuations joined) read into `field`; gives why it is no field
// (in Chinese), empty when it is one.
std::u16string ReadMarcTextField(std::u16string_view line, RecordField& field);

// A subfield value appended as MARC text writes it, the characters it marks as mnemonics.
void AppendMarcTextValue(std::u16string& out, std::u16string_view value);

// The lines of a MARC text (or a template of its field lines), each without its CR LF or LF.
std::vector<std::u16string_view> MarcTextLines(std::u16string_view text);

// UNIMARC's non-sorting marks (NSB, NSE: U+0098, U+009C) as the editor and the viewer show them, marks a
// cataloguer can see and type; MARC text reads them back as the marks. A file keeps the characters
// themselves, as other readers take them.
inline constexpr std::u16string_view kNonSortingBeginMark = u"{NSB}";
inline constexpr std::u16string_view kNonSortingEndMark = u"{NSE}";
std::u16string WithVisibleNonSorting(std::u16string_view text);

// The text of a MARC text file's bytes: UTF-8, a byte-order mark left out; or, when they are not UTF-8
// but every byte of them reads as GBK (a file saved again as "ANSI" by an editor on a Chinese Windows),
// GBK, with `readAsGbk` set. None when they are neither: `badLine` is then the line (from 1) of the
// first byte that is not UTF-8, never a character guessed for it.
std::optional<std::u16string> MarcTextOfBytes(std::string_view bytes, bool& readAsGbk, std::size_t& badLine);

// Whether a file's text is MARC text: its first line begins with "=LDR".
bool IsMarcText(std::u16string_view text);

}  // namespace Decode
