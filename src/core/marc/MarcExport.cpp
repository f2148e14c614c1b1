#include "marc/MarcExport.h"

#include "text/TextCodecs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Decode {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw ExportError(what + " " + path + ": " + std::strerror(error));
}

}  // namespace

std::string ExportBytes(const std::vector<std::u16string_view>& records) {
    std::string bytes;
    for (const std::u16string_view record : records) {
        bytes += TextToGbk(record);
        bytes += "\r\n";
    }
    return bytes;
}

void AppendExport(const std::string& path, const std::vector<std::u16string_view>& records) {
    const std::string bytes = ExportBytes(records);

    struct stat before {};
    const bool existed = ::stat(path.c_str(), &before) == 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail("cannot open", path, errno);
    struct stat opened {};
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    const off_t keep = existed && regular ? opened.st_size : 0;

    // Puts the file back as it was before this export, as far as that can be done.
    const auto undo = [&] {
        if (!regular)
            return;
        if (existed) {
            (void)::ftruncate(fd, keep);
        } else {
            (void)::unlink(path.c_str());
        }
    };

    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            undo();
            ::close(fd);
            Fail("cannot write", path, error);
        }
        written += static_cast<std::size_t>(n);
    }
    if (regular && ::fsync(fd) != 0) {
        const int error = errno;
        undo();
        ::close(fd);
        Fail("cannot write", path, error);
    }
    if (::close(fd) != 0)
        Fail("cannot write", path, errno);
}

std::optional<std::u16string> ExportFolder(std::u16string_view path) {
    const std::size_t at = path.find_last_of(u"/\\");
    if (at == std::u16string_view::npos || at == 0)
        return std::nullopt;
    return std::u16string(path.substr(0, at));
}

}  // namespace Decode
