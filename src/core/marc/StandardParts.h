// A record's leader and fields as its standard record holds them, read without writing one, and the
// standard record in UTF-8 written from them.
#pragma once

#include "iso2709/Layout.h"
#include "iso2709/Record.h"

#include "marc/RecordEncoding.h"
#include "marc/StandardRecord.h"

#include <optional>
#include <string>
#include <string_view>

namespace Decode {

// The leader and the fields of a record as its standard record holds them, read without writing one:
// the fields as its directory names them (views of the record's text when its numbers agree with it),
// the leader's fixed places set as the standard record sets them, with the record length and base
// address counted as the record counts them (in GBK as its GBK standard record writes it, or in UTF-8;
// leader/09 "a" and the entry map "4500" for MARC 21). Throws RecordError as
// AppendStandardRecord does, `parts` left empty; with `notes`, counts the record as irregular as it does.
void ReadStandardParts(std::u16string_view record, RecordParts& parts, RecordEncoding counts,
                       ExportNotes* notes = nullptr);

// The same parts of a record as a value: read from its bytes, each field decoded once, when they lie as
// its numbers say; from its text otherwise.
void ReadStandardParts(const Iso2709::Record& record, RecordParts& parts, ExportNotes* notes = nullptr);

// The leader ReadStandardParts gives a record whose bytes lie as its numbers say (`laid`), read from them.
std::string StandardLeaderOfBytes(std::string_view bytes, const Iso2709::Laid& laid);

// Whether a record is irregular as ReadStandardParts counts it, told from its bytes alone when they lie
// as its numbers say (each field where its entry puts it, ending in its terminator, the leader and
// directory in plain ASCII): then only a data field that does not begin with its indicators makes it
// irregular. None when its bytes do not lie so (ReadStandardParts must read it).
std::optional<bool> IrregularByItsBytes(const Iso2709::Record& record);

// A record as a standard record in UTF-8, for systems that take Unicode (Koha, FOLIO, MarcEdit): numbers counted in
// UTF-8 bytes, every character as itself, leader/09 "a" for MARC 21 and 100 $a positions 26-29 "50  "
// for UNIMARC and CNMARC. Throws as AppendStandardRecord does.
void AppendUtf8StandardRecord(std::u16string_view record, std::string& out,
                              RecordEncoding counts, ExportNotes* notes = nullptr);
void AppendUtf8StandardRecord(const Iso2709::Record& record, std::string& out, ExportNotes* notes = nullptr);

}  // namespace Decode
