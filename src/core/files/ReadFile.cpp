#include "files/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Files {

OpenedFile OpenRegularFile(const std::string& path) {
    OpenedFile opened;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        opened.error = errno;
        // ENXIO: a named pipe with no writer, opened without waiting.
        opened.outcome = errno == ENXIO    ? OpenOutcome::NotRegularFile
                         : errno == ENOENT ? OpenOutcome::Missing
                                           : OpenOutcome::CannotOpen;
        return opened;
    }
    struct stat info {};
    const bool looked = ::fstat(fd, &info) == 0;
    if (!looked || !S_ISREG(info.st_mode)) {
        opened.error = looked ? 0 : errno;
        opened.outcome = looked ? OpenOutcome::NotRegularFile : OpenOutcome::CannotOpen;
        ::close(fd);
        return opened;
    }
    opened.outcome = OpenOutcome::Opened;
    opened.fd = fd;
    return opened;
}

SmallFile ReadSmallFile(const std::string& path, std::size_t limit) {
    SmallFile file;
    const OpenedFile opened = OpenRegularFile(path);
    file.outcome = opened.outcome;
    file.error = opened.error;
    if (opened.outcome != OpenOutcome::Opened)
        return file;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(opened.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            file.error = errno;
            file.outcome = OpenOutcome::CannotOpen;
            file.bytes.clear();
            break;
        }
        if (n == 0)
            break;
        if (file.bytes.size() + static_cast<std::size_t>(n) > limit) {
            file.tooLarge = true;
            file.bytes.clear();
            break;
        }
        file.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(opened.fd);
    return file;
}

}  // namespace Files
