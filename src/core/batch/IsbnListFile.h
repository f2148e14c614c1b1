// The ISBN list file of a batch run: plain text, one ISBN per line, read into the entries of the pending
// list. The file is GBK text as the target systems write it; a UTF-8 file (with or without a byte-order
// mark) is read as UTF-8. A line ends at CR LF, a lone CR or a lone LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Batch {

struct IsbnListRead {
    bool readable = false;              // false: the file could not be opened or read, or is no text
    std::vector<std::u16string> lines;  // every accepted line, trimmed of blanks, in file order
};

// The accepted lines of a file's bytes. A line trimmed of its blanks (U+0020) that has 4 characters or
// fewer is dropped. With `dedupe`, a line whose key (NormalizeIsbn of the line) was taken before is
// dropped too: whole keys are compared, and the first line of a key wins. Bytes with a NUL are no text
// file: nothing is read from them.
IsbnListRead ReadIsbnList(std::string_view bytes, bool dedupe);

// The same for the file at `path` (UTF-8). A file that cannot be opened or read gives readable false.
IsbnListRead ReadIsbnListFile(const std::string& path, bool dedupe);

}  // namespace Batch
