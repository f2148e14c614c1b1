// Writing files so that nothing is lost or left half-written: appending with rollback (a failed write cuts
// the file back to what it held), replacing through a new file renamed over the old once it is whole and
// on the disk, both through symbolic links and never waiting on a pipe or device; the error they throw,
// with the common reasons in the cataloguer's words; and the folder of a path.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Files {

// The export could not open or write its file. The message says what failed and where; `Written()`
// tells whether the records are nevertheless in the file (complete and flushed to the disk, only the
// closing failed) or whether the file holds what it held before.
class ExportError : public std::runtime_error {
  public:
    ExportError(const std::string& message, int error, bool written = false)
        : std::runtime_error(message), error_(error), written_(written) {}

    // The system's error number (errno) behind the failure.
    int Error() const { return error_; }
    bool Written() const { return written_; }

  private:
    int error_;
    bool written_;
};

// The common reasons an export fails (ExportError::Error()), in the cataloguer's words: no such folder,
// disk full, no permission, read-only, a folder, name too long, file too large, not a regular file. The
// empty text for any other reason: the system's own text serves then.
std::u16string_view ExportFailureReason(int error);

// An export's bytes made piece by piece, about a megabyte at a time, so that no export holds all of its
// file in memory at once: each call fills `out` (empty when called) and gives true, or gives false
// when there is nothing more.
using ExportPieces = std::function<bool(std::string& out)>;

// About this many bytes go to the file at a time.
inline constexpr std::size_t kExportPieceBytes = std::size_t{1} << 20;

// Appends the bytes made piece by piece to the file at `path` (UTF-8), creating it when it does not
// exist, through its symbolic links (a link to a file not yet made makes that file). Anything but a
// regular file (a folder, a device, a named pipe that would block the program) is refused. When the file
// cannot be opened or written completely, nothing of this export stays in it: the file is cut back to
// what it held before (a file this export created is removed) and ExportError is thrown. A write beyond
// the process's file-size limit fails like a full disk instead of ending the program.
void AppendExportPieces(const std::string& path, const ExportPieces& next);

// Makes the file at `path` hold exactly `bytes` (the MARCXML export, which a second document appended
// would make invalid). The bytes go into a new file beside it that takes the old one's place only once
// it is complete and on the disk, so a failure leaves the old file as it was; its permissions are kept.
// Anything but a regular file is refused. Throws ExportError. The new file, NAME.brevora-XXXXXX, is held
// locked while it is written; such files of this user that no export holds (left by exports killed
// half-way) are removed from the folder first.
void ReplaceExportPieces(const std::string& path, const ExportPieces& next);
void ReplaceExportBytes(const std::string& path, std::string_view bytes);

// The folder of an export path: the text before its last "/" (before its last "\" in a path typed the
// Windows way, which holds no "/"), when that separator stands after the first character; none otherwise.
std::optional<std::u16string> ExportFolder(std::u16string_view path);

}  // namespace Files
