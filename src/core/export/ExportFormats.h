// Every form in which records leave the program, in one table that the export dialog and brevora-marc
// both read: a new form is one row here and one renderer in ExportFormats.cpp.
#pragma once

#include "files/SafeWrite.h"
#include "iso2709/Record.h"
#include "marc/RecordEncoding.h"
#include "marc/StandardRecord.h"

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Export {

// A record that was read but gives no grid row (it has no title), so the rows form writes nothing.
class UntitledRecord : public std::runtime_error {
  public:
    UntitledRecord() : std::runtime_error("it has no title") {}
};

struct ExportFormat {
    // Appends one record to `out`; throws RecordError when the record cannot be read, leaving `out` as
    // it was. `notes` counts what the user is told. A GBK form takes a record whose bytes are whole GBK
    // (Record::WholeGbk) as those bytes.
    using Render = void (*)(const Iso2709::Record& record, std::string& out, Decode::ExportNotes& notes);

    std::string_view name;        // brevora-marc's word for it; empty when only the dialog offers it
    std::u16string_view caption;  // the save dialog's type; empty when only brevora-marc offers it
    std::u16string_view pattern;  // the save dialog's file pattern ("*.mrc")
    bool replaces;                // the file is replaced (a whole document), not appended to
    bool keepsEmptyRecords;       // a grid row without a record is written (as an empty line)
    Decode::RecordEncoding output;        // the encoding of records that have one (brevora-marc's --output-encoding)
    std::string_view between;     // written between two records' outputs
    Render render;
    std::string (*head)();  // before the first record; null for nothing
    std::string (*tail)();  // after the last record; null for nothing
};

// The table: the export dialog's types first, in the dialog's order.
std::span<const ExportFormat> ExportFormats();
// The export dialog's types in its filter form: "caption|pattern|caption|pattern...".
std::u16string ExportDialogFilter();
// The dialog's type `index` (as the dialog numbers them), or null.
const ExportFormat* DialogFormat(int index);
// brevora-marc's form `name` for records written in `output`: the row of that name and encoding, or the
// row of that name whose records have no encoding to choose; null for none.
const ExportFormat* NamedFormat(std::string_view name, Decode::RecordEncoding output);

// Record `index` of an export, or null for a record to be left out.
using RecordAt = std::function<const Iso2709::Record*(std::size_t index)>;

// The export of `count` records in `format`, `between` between two of them: a record that cannot be read
// is left out and counted in `notes` (which must outlive the pieces). An empty record is an empty line
// in the formats that keep empty records, and nothing in the others.
Files::ExportPieces FormatPieces(const ExportFormat& format, std::size_t count, RecordAt records, Decode::ExportNotes& notes);
// Writes that export to the file at `path`, appended or replacing it as the format says.
void WriteExport(const std::string& path, const ExportFormat& format, std::size_t count, RecordAt records,
                 Decode::ExportNotes& notes);

}  // namespace Export
