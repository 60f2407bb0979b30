/*
 * Reads, writes, appends to and replaces whole files through POSIX descriptors, reporting failures
 * as a FileResult instead of throwing them. Reading, appending and opening for writing share one
 * path: open without blocking, check the type on the open descriptor, and only then touch the
 * bytes. Replace writes a temporary beside the target and renames it into place, and
 * RemoveStaleTemporaries clears the temporaries that dead processes left behind.
 */
#include "engine/core/DataFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qs::DataFile {

namespace {

FileResult FromErrno(int error) {
    if (error == ENOENT)
        return FileResult::Failure(FileStatus::Missing, "no such file");
    // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a symbolic link.
    if (error == ELOOP)
        return FileResult::Failure(FileStatus::SymbolicLink, "a symbolic link, which is not followed in the data directory");
    if (error == EISDIR)
        return FileResult::Failure(FileStatus::Directory, "a directory");
    // A non-blocking open for writing gives ENXIO on a FIFO that has no reader.
    if (error == ENXIO)
        return FileResult::Failure(FileStatus::NotRegular, "a FIFO or socket, not a regular file");
    return FileResult::Failure(FileStatus::Failed, std::strerror(error));
}

// Nothing is opened that could block: a FIFO without a writer opens at once under O_NONBLOCK and is
// then refused by its type.
int OpenFlags(FileScope scope) {
    // O_CLOEXEC keeps the descriptor out of programs started by exec, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    int flags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (scope == FileScope::DataDirectory)
        flags |= O_NOFOLLOW;
    return flags;
}

// Whether an open descriptor may be read or written as the file it names.
FileResult CheckType(int fd, FileScope scope, struct stat& info) {
    if (::fstat(fd, &info) != 0)
        return FromErrno(errno);
    if (S_ISREG(info.st_mode))
        return {};
    if (S_ISDIR(info.st_mode))
        return FileResult::Failure(FileStatus::Directory, "a directory");
    // A path given on the command line may name a character device, such as a terminal, but a data
    // file may not.
    if (S_ISCHR(info.st_mode) && scope == FileScope::CommandLine)
        return {};
    const char* kind = S_ISFIFO(info.st_mode)   ? "a FIFO"
                       : S_ISSOCK(info.st_mode) ? "a socket"
                                                : "a device";
    return FileResult::Failure(FileStatus::NotRegular, fmt::format("{}, not a regular file", kind));
}

// Sole owner of a descriptor, closing it on every return path unless release hands it on.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release() {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

bool ProcessAlive(long pid) {
    // kill treats zero and negative ids as process groups, so they must not reach it.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but
    // belongs to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

FileResult Read(const std::filesystem::path& path, std::size_t maxBytes, FileScope scope) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | OpenFlags(scope)));
    if (fd.get() < 0)
        return FromErrno(errno);
    struct stat info{};
    FileResult result = CheckType(fd.get(), scope, info);
    if (!result.ok())
        return result;
    // Only a regular file's size is worth testing up front; a device is held to the cap by the
    // loop below.
    if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return FileResult::Failure(FileStatus::TooLarge, fmt::format("larger than {} bytes", maxBytes));
    // One byte past the cap tells a file that grew, or an endless device, from one that fits.
    result.bytes.resize(maxBytes + 1);
    std::size_t have = 0;
    // With a cap of 4 the buffer has 5 bytes: a 4-byte file ends at have = 4 and fits, while a
    // fifth byte makes it too large.
    while (have < result.bytes.size()) {
        ssize_t got = ::read(fd.get(), result.bytes.data() + have, result.bytes.size() - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return FileResult::Failure(FileStatus::NotRegular, "nothing to read without waiting");
        if (got < 0)
            return FromErrno(errno);
        if (got == 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    if (have > maxBytes)
        return FileResult::Failure(FileStatus::TooLarge, fmt::format("larger than {} bytes", maxBytes));
    result.bytes.resize(have);
    return result;
}

// Loops because write may take only part of the bytes. After a failure, what was already written
// stays in the file, and the descriptor is left open for its owner.
FileResult WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return FromErrno(errno);
        if (written == 0)
            return FileResult::Failure(FileStatus::Failed, "nothing was written");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Returns a descriptor that the caller must close, or -1 with the reason in result.
int OpenForWriting(const std::filesystem::path& path, FileScope scope, FileResult& result) {
    // The type is checked before truncating, so a FIFO's or a device's writer is never waited for and
    // nothing but a regular file loses its bytes.
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | OpenFlags(scope), 0644));
    if (fd.get() < 0) {
        result = FromErrno(errno);
        return -1;
    }
    struct stat info{};
    // The stricter scope is passed whatever the caller's own is, so character devices are refused
    // for writing even from the command line.
    result = CheckType(fd.get(), FileScope::DataDirectory, info);
    if (!result.ok())
        return -1;
    if (::ftruncate(fd.get(), 0) != 0) {
        result = FromErrno(errno);
        return -1;
    }
    return fd.release();
}

FileResult Append(const std::filesystem::path& path, std::string_view bytes, FileScope scope) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | OpenFlags(scope), 0644));
    if (fd.get() < 0)
        return FromErrno(errno);
    struct stat info{};
    FileResult result = CheckType(fd.get(), FileScope::DataDirectory, info);
    if (!result.ok())
        return result;
    return WriteAll(fd.get(), bytes);
}

// For "save.dat" in process 1234 this gives "save.dat.1234.part". It stays in the same directory
// because rename cannot cross file systems.
std::filesystem::path TemporaryFor(const std::filesystem::path& path) {
    std::filesystem::path part = path;
    part += fmt::format(".{}.part", static_cast<long>(::getpid()));
    return part;
}

// Until the rename succeeds the old file is untouched, so a reader finds either the old bytes or
// the new ones, not a mixture. A leftover temporary is unlinked first, since O_EXCL would refuse
// to open over it.
FileResult Replace(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path part = TemporaryFor(path);
    ::unlink(part.c_str());
    FileResult result;
    {
        Descriptor fd(::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | OpenFlags(FileScope::DataDirectory),
                             0644));
        if (fd.get() < 0)
            return FromErrno(errno);
        result = WriteAll(fd.get(), bytes);
        // The bytes are flushed before the rename, so that a crash cannot leave the final name on
        // a file whose contents never reached the disk.
        if (result.ok() && ::fsync(fd.get()) != 0)
            result = FromErrno(errno);
    }
    if (result.ok()) {
        // A link in the file's place is replaced by the file, never written through.
        struct stat info{};
        if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            result = FileResult::Failure(FileStatus::Directory, "a directory");
        else if (::rename(part.c_str(), path.c_str()) != 0)
            result = FromErrno(errno);
    }
    if (!result.ok())
        ::unlink(part.c_str());
    return result;
}

int RemoveStaleTemporaries(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec)
        return 0;
    int removed = 0;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        std::string name = it->path().filename().string();
        constexpr std::string_view kSuffix = ".part";
        if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix))
            continue;
        std::string stem = name.substr(0, name.size() - kSuffix.size());
        // "save.dat.1234.part" has the stem "save.dat.1234", and the last dot separates the
        // process id 1234. Names with no id, or with nothing before its dot, are not ours and are
        // kept.
        std::size_t dot = stem.rfind('.');
        if (dot == std::string::npos || dot + 1 == stem.size() || dot == 0)
            continue;
        std::string digits = stem.substr(dot + 1);
        // Nine digits at most keep stol from overflowing, even where long has 32 bits.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        long pid = std::stol(digits);
        // Our own parts are never stale at start: a part with this process's id is a dead run's
        // whose id came round again.
        if (pid != static_cast<long>(::getpid()) && ProcessAlive(pid))
            continue;
        struct stat info{};
        // lstat looks at the entry itself, so a link with a matching name is left alone.
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace qs::DataFile
