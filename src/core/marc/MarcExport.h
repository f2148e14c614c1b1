// The MARC export file: every record of the grid as its GBK bytes, one per line ending in CR LF, always
// appended to what the file already holds.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Decode {

// The export could not open or write its file. The message says what failed and where.
class ExportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The bytes the export appends: each record converted to GBK ("?" for what GBK cannot hold), then CR LF.
std::string ExportBytes(const std::vector<std::u16string_view>& records);

// Appends the records to the file at `path` (UTF-8), creating it when it does not exist. When the file
// cannot be opened or written completely, nothing of this export stays in it: the file is cut back to
// what it held before (a file this export created is removed) and ExportError is thrown.
void AppendExport(const std::string& path, const std::vector<std::u16string_view>& records);

// The folder of an export path: the text before its last separator ("/", or "\" as a path typed the
// Windows way has it), when that separator stands after the first character; none otherwise.
std::optional<std::u16string> ExportFolder(std::u16string_view path);

}  // namespace Decode
