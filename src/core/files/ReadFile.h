// Opening a file to read without ever waiting on a pipe or a device: opened without blocking, then
// refused unless it is a regular file, before a byte is read. The ISBN list and the list of catalogues
// both come in through here.
#pragma once

#include <cstddef>
#include <string>

namespace Files {

enum class OpenOutcome { Opened, Missing, NotRegularFile, CannotOpen };

struct OpenedFile {
    OpenOutcome outcome = OpenOutcome::CannotOpen;
    int fd = -1;    // open for reading when Opened; the caller closes it
    int error = 0;  // errno for Missing and CannotOpen
};

OpenedFile OpenRegularFile(const std::string& path);

struct SmallFile {
    OpenOutcome outcome = OpenOutcome::CannotOpen;
    std::string bytes;
    bool tooLarge = false;  // more than the limit: nothing was read
    int error = 0;
};

// A settings file read whole, when it is a regular file of at most `limit` bytes.
SmallFile ReadSmallFile(const std::string& path, std::size_t limit);

}  // namespace Files
