#include "files/SafeWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <future>

namespace Files {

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

// The file a path names once its symbolic links are followed: the path itself when it is no link, the
// link's target (made absolute against the link's folder) otherwise, through at most 40 links. A link
// whose target does not exist names that target, so that writing through the link creates it. Gives
// false with `error` set when the links go round or cannot be read.
bool FollowLinks(const std::string& path, std::string& target, int& error) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;  // no such file yet, or a file that is no link
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0) {
            error = errno;
            return false;
        }
        if (static_cast<std::size_t>(n) >= link.size())
            continue;  // the link changed under us: read it again
        link.resize(static_cast<std::size_t>(n));
        if (!link.starts_with('/')) {
            const std::size_t slash = target.rfind('/');
            link = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
        }
        target = link;
    }
    error = ELOOP;
    return false;
}

// Opens `path` for appending without ever blocking (a named pipe without a reader would), creating it
// when it does not exist, through its symbolic links; `created` says for certain whether this call made
// it, and `opened` is the file opened (the link's target for a link). Tries a few times when the file
// appears or goes between the two opens, then gives up: -1 and errno.
int OpenForAppending(const std::string& path, bool& created, std::string& opened) {
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string target;
        int error = 0;
        if (!FollowLinks(path, target, error)) {
            errno = error;
            return -1;
        }
        opened = target;
        int fd = ::open(target.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            created = true;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        fd = ::open(target.c_str(), kFlags);
        if (fd >= 0 || errno != ENOENT) {
            created = false;
            return fd;
        }
        // Made a link, or removed, in between: look again.
    }
    errno = EAGAIN;
    return -1;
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

// Writes every piece to `fd`, the next one made on a thread of its own while the one before is written.
// Gives the system's error number when a write fails, 0 when all went; what making a piece throws
// comes out here.
int WritePieces(int fd, const ExportPieces& next) {
    std::string current;
    std::string coming;
    current.reserve(kExportPieceBytes + kExportPieceBytes / 4);
    coming.reserve(kExportPieceBytes + kExportPieceBytes / 4);
    bool have = next(current);
    while (have) {
        coming.clear();
        auto making = std::async(std::launch::async, [&next, &coming] { return next(coming); });
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        const int error = WriteAll(fd, current);
        // The disk starts on this piece while the next ones are made, so that the sync at the end has
        // little left to wait for. (Where it cannot, the sync at the end writes it all the same.)
        if (error == 0 && at >= 0)
            (void)::sync_file_range(fd, at, static_cast<off_t>(current.size()), SYNC_FILE_RANGE_WRITE);
        const bool more = making.get();  // waited for even after a failed write: it uses `coming`
        if (error != 0)
            return error;
        std::swap(current, coming);
        have = more;
    }
    return 0;
}

// The new file that a replacement is written to is named after the file it replaces, with this and six
// characters of mkstemp's after it.
constexpr std::string_view kNewFileMark = ".brevora-";

// Whether `name` is such a new file's name.
bool IsNewFileName(std::string_view name) {
    const std::size_t at = name.rfind(kNewFileMark);
    if (at == std::string_view::npos || at == 0 || name.size() != at + kNewFileMark.size() + 6)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at + kNewFileMark.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A new file beside `path` for its replacement, held under an exclusive lock while it is written: the
// lock tells a file in the making from one left behind by an export that never ended. -1 and errno
// when none can be made.
int OpenNewBeside(const std::string& path, std::string& temporary) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary = path + std::string(kNewFileMark) + "XXXXXX";
        const int fd = ::mkstemp(temporary.data());
        if (fd < 0)
            return -1;
        struct stat info {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &info) == 0 && info.st_nlink > 0)
            return fd;
        // Taken for a leftover and removed by another export before it was locked: make another.
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// Removes the new files that exports to the folder of `path` left behind when they were killed half-way:
// files of this user named as above that no export holds locked. Anything else is left alone.
void RemoveLeftovers(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsNewFileName(entry->d_name))
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            (void)::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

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
        case ELOOP:
            return u"符号链接绕成了圈，找不到真正的文件";
        default:
            return u"";
    }
}

void AppendExportPieces(const std::string& path, const ExportPieces& next) {
    IgnoreFileSizeSignal();

    bool created = false;
    std::string target;
    const int fd = OpenForAppending(path, created, target);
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
            (void)::unlink(target.c_str());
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
    // Through a symbolic link, the file it names is the one replaced (made when it does not exist yet),
    // and the link stays.
    std::string path;
    int linkError = 0;
    if (!FollowLinks(chosen, path, linkError))
        Fail("cannot open", chosen, linkError);
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        Fail("not a regular file:", path, S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);

    // The new content goes into a file of its own beside the old one and takes its place only once it
    // is whole and on the disk.
    RemoveLeftovers(path);
    std::string temporary;
    const int fd = OpenNewBeside(path, temporary);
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
    // Renamed while still open and locked, so that no other export takes it for a leftover meanwhile.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::close(fd);
        (void)::unlink(temporary.c_str());
        Fail("cannot replace", path, error);
    }
    // Every byte is in place and on the disk: a failing close cannot take them back.
    if (::close(fd) != 0)
        Fail("written, but cannot close", path, errno, /*written=*/true);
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

}  // namespace Files
