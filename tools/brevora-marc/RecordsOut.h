// Records written to standard output in one form, each one that cannot be written named on standard
// error where it stands, and what the form lost told at the end: for a catalogue's answer and for the
// records of a MARC text file.
#pragma once

#include "export/ExportFormats.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace BrevoraMarc {

// A record to write, or why there is none (`failure`, already in words).
struct RecordOut {
    std::u16string record;
    std::string failure;
};

// What is said after a record's name when its directory disagrees with its field terminators: the
// standard forms write it as the directory says, the others show what the directory says.
std::string IrregularNote(const Export::ExportFormat& format);

// Records written one after another in `format`, their numbers counted in `counts`; `name(i)` says
// record i (from 0, in the order written) in a message ("record 3"). Finish ends the output (a whole
// document's tail), tells what the form lost, and gives whether every record was written whole.
class RecordsWriter {
  public:
    RecordsWriter(const Export::ExportFormat& format, Decode::RecordEncoding counts,
                  std::function<std::string(std::size_t)> name);
    void Write(const RecordOut& record);
    bool Finish();

  private:
    static constexpr std::size_t kFlushBytes = std::size_t{1} << 20;
    void Flush();

    const Export::ExportFormat& format_;
    Decode::RecordEncoding counts_;
    std::function<std::string(std::size_t)> name_;
    std::string out_;
    Decode::ExportNotes notes_;
    std::size_t next_ = 0;
    bool whole_ = true;
    bool written_ = false;
};

// Writes the records in `format`, their numbers counted in `counts`; `name(i)` says record i in a
// message ("record 3"). Gives whether every record was written whole.
bool WriteRecords(const Export::ExportFormat& format, const std::vector<RecordOut>& records,
                  Decode::RecordEncoding counts, const std::function<std::string(std::size_t)>& name);

}  // namespace BrevoraMarc
