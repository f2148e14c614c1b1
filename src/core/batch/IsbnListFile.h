// The ISBN list file of a batch run: plain text, one ISBN per line, read into the entries of the pending
// list. Lists come as cataloguers' programs save them: GBK or GB18030, UTF-8 with or without a byte-order
// mark, UTF-16 ("Unicode text" from a spreadsheet); the encoding is told from the bytes
// (Decode::TextEncodingSniffer). A line ends at CR LF, a lone CR or a lone LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Batch {

// What came of reading a list.
enum class ListOutcome {
    Read,            // the lines below (possibly none)
    CannotOpen,      // the file could not be opened or read
    NotRegularFile,  // a folder, a named pipe, a device: refused before anything is read
    NotText,         // the bytes are no text file (a program, a picture, a spreadsheet's own format)
};

struct IsbnListRead {
    ListOutcome outcome = ListOutcome::CannotOpen;
    std::vector<std::u16string> lines;  // every accepted line, trimmed of blanks, in file order
};

// No ISBN line is long: a line is read up to this many bytes of the file, the rest of it up to its line
// end is passed over, so a file of one huge line takes no more memory than a short one.
inline constexpr std::size_t kLongestListLine = 4096;

// The accepted lines of a file's bytes. A line trimmed of its blanks (U+0020) that has 4 characters or
// fewer is dropped. With `dedupe`, a line whose key (ListKey of the line) was taken before is
// dropped too: whole keys are compared, and the first line of a key wins.
IsbnListRead ReadIsbnList(std::string_view bytes, bool dedupe);

// The lines without those whose key was taken by an earlier line, as ReadIsbnList's `dedupe` drops them:
// for a list read first and de-duplicated once the cataloguer has been asked.
std::vector<std::u16string> WithoutDuplicates(std::vector<std::u16string> lines);

// The same for the file at `path` (UTF-8), read piece by piece. Anything but a regular file is refused
// before it is read, without waiting on it.
IsbnListRead ReadIsbnListFile(const std::string& path, bool dedupe);

}  // namespace Batch
