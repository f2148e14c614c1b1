#include "marc/MarcExport.h"

#include "text/TextCodecs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <future>

namespace Decode {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error, bool written = false) {
    throw ExportError(what + " " + path + ": " + std::strerror(error), error, written);
}

// A write past the file-size limit raises SIGXFSZ, which ends the process with half an export in the
// file; ignored, the write fails with EFBIG and the export is rolled back.
void IgnoreFileSizeSignal() {
    static const bool ignored = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)ignored;
}

// Opens `path` for appending without ever blocking (a named pipe without a reader would), creating it
// when it does not exist; `created` says for certain whether this call made it.
int OpenForAppending(const std::string& path, bool& created) {
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    for (;;) {
        int fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            created = true;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        fd = ::open(path.c_str(), kFlags);
        if (fd >= 0 || errno != ENOENT) {
            created = false;
            return fd;
        }
        // Removed in between: try again.
    }
}

// Writes all of `bytes` to `fd`; the system's error number when it cannot (ENOSPC for a write that
// takes nothing), 0 when it did.
int WriteAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

// About this many bytes go to the file at a time.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// Writes every piece to `fd`, the next one made on a thread of its own while the one before is written.
// Gives the system's error number when a write fails, 0 when all went; what making a piece throws
// comes out here.
int WritePieces(int fd, const ExportPieces& next) {
    std::string current;
    std::string coming;
    current.reserve(kPieceBytes + kPieceBytes / 4);
    coming.reserve(kPieceBytes + kPieceBytes / 4);
    bool have = next(current);
    while (have) {
        coming.clear();
        auto making = std::async(std::launch::async, [&next, &coming] { return next(coming); });
        const int error = WriteAll(fd, current);
        const bool more = making.get();  // waited for even after a failed write: it uses `coming`
        if (error != 0)
            return error;
        std::swap(current, coming);
        have = more;
    }
    return 0;
}

}  // namespace

ExportPieces RecordPieces(const std::vector<std::u16string_view>& records,
                          std::function<void(std::u16string_view, std::string&)> render, std::string head,
                          std::string tail) {
    return [&records, render = std::move(render), head = std::move(head), tail = std::move(tail),
            next = std::size_t{0}, started = false, ended = false](std::string& out) mutable {
        if (ended)
            return false;
        if (!started) {
            out += head;
            started = true;
        }
        while (next < records.size() && out.size() < kPieceBytes)
            render(records[next++], out);
        if (next == records.size()) {
            out += tail;
            ended = true;
        }
        return true;
    };
}

std::u16string_view ExportFailureReason(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return u"文件夹不存在";
        case ENOSPC:
        case EDQUOT:
            return u"磁盘空间不足";
        case EACCES:
        case EPERM:
            return u"没有写入权限";
        case EROFS:
            return u"磁盘或文件夹是只读的";
        case EISDIR:
            return u"所选的是文件夹，不是文件";
        case ENAMETOOLONG:
            return u"文件名太长";
        case EFBIG:
            return u"文件太大";
        case EINVAL:
            return u"所选的不是普通文件";
        default:
            return u"";
    }
}

namespace {

// One line of the export: the record in GBK, then CR LF.
void AppendExportLine(std::u16string_view record, std::string& out) {
    AppendGbk(out, record);
    out += "\r\n";
}

}  // namespace

std::string ExportBytes(const std::vector<std::u16string_view>& records) {
    std::string bytes;
    for (const std::u16string_view record : records)
        AppendExportLine(record, bytes);
    return bytes;
}

void AppendExport(const std::string& path, const std::vector<std::u16string_view>& records) {
    AppendExportPieces(path, RecordPieces(records, AppendExportLine));
}

void AppendExportPieces(const std::string& path, const ExportPieces& next) {
    IgnoreFileSizeSignal();

    bool created = false;
    const int fd = OpenForAppending(path, created);
    if (fd < 0)
        Fail("cannot open", path, errno == ENXIO ? EINVAL : errno);  // ENXIO: a pipe without a reader
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        const int error = S_ISDIR(opened.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        Fail("not a regular file:", path, error);
    }
    const off_t keep = opened.st_size;

    // Puts the file back as it was before this export, as far as that can be done.
    const auto undo = [&] {
        if (created) {
            (void)::unlink(path.c_str());
        } else {
            (void)::ftruncate(fd, keep);
        }
    };

    int failure = 0;
    try {
        failure = WritePieces(fd, next);
    } catch (...) {
        undo();  // the records could not be made (no memory): nothing of them stays
        ::close(fd);
        throw;
    }
    if (failure != 0) {
        undo();
        ::close(fd);
        Fail("cannot write", path, failure);
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        undo();
        ::close(fd);
        Fail("cannot write", path, error);
    }
    // Every byte is written and on the disk: a failing close cannot take them back.
    if (::close(fd) != 0)
        Fail("written, but cannot close", path, errno, /*written=*/true);
}

void ReplaceExportPieces(const std::string& chosen, const ExportPieces& next) {
    IgnoreFileSizeSignal();
    // Through a symbolic link, the file it names is the one replaced, and the link stays.
    std::string path = chosen;
    if (char* real = ::realpath(chosen.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        Fail("not a regular file:", path, S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);

    // The new content goes into a file of its own beside the old one and takes its place only once it
    // is whole and on the disk.
    std::string temporary = path + ".brevora-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        Fail("cannot open", path, errno);
    const auto abandon = [&](int error) {
        ::close(fd);
        (void)::unlink(temporary.c_str());
        Fail("cannot write", path, error);
    };
    int failure = 0;
    try {
        failure = WritePieces(fd, next);
    } catch (...) {
        ::close(fd);
        (void)::unlink(temporary.c_str());
        throw;
    }
    if (failure != 0)
        abandon(failure);
    // The file as an ordinary new file would be, rather than mkstemp's owner-only one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, existing.st_mode != 0 ? (existing.st_mode & 07777) : (0666 & ~mask)) != 0 ||
        ::fsync(fd) != 0)
        abandon(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        (void)::unlink(temporary.c_str());
        Fail("cannot write", path, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        (void)::unlink(temporary.c_str());
        Fail("cannot replace", path, error);
    }
}

std::optional<std::u16string> ExportFolder(std::u16string_view path) {
    // "\\" is an ordinary file-name character here: it separates folders only in a path typed the Windows
    // way, without any "/".
    const bool windowsWay = path.find(u'/') == std::u16string_view::npos;
    const std::size_t at = path.find_last_of(windowsWay ? u'\\' : u'/');
    if (at == std::u16string_view::npos || at == 0)
        return std::nullopt;
    return std::u16string(path.substr(0, at));
}

void ReplaceExportBytes(const std::string& path, std::string_view bytes) {
    // One piece: the bytes.
    ReplaceExportPieces(path, [bytes, given = false](std::string& out) mutable {
        if (given)
            return false;
        out.assign(bytes);
        given = true;
        return true;
    });
}

}  // namespace Decode
