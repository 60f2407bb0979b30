#pragma once
// Every file the game reads or writes in its data directory, or is given on the command line, is
// opened here. Only regular files are read or written (a directory, a FIFO or a socket is refused
// before anything blocks on it), reads stop at a size cap, and a file of the data directory that is
// a symbolic link is refused rather than followed, so nothing is read or written outside the data
// directory in its name. Files the player names on the command line may be links (the player chose
// them); a character device there (/dev/zero) is read without blocking, up to the cap.
//
// Replacing a file writes "<name>.<pid>.part" beside it and renames it over, so a kill leaves the old
// file or the new one, never half of one; RemoveStaleTemporaries sweeps the parts a killed run left.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace qs {

enum class FileScope {
    // A file of the data directory: a symbolic link in its place is refused.
    DataDirectory,
    // A file the player named on the command line: links are followed.
    CommandLine,
};

enum class FileStatus {
    Ok,
    // Nothing at that path: the caller's defaults apply, usually without a word.
    Missing,
    Directory,
    // A FIFO, socket or device (a device only in the data directory's scope).
    NotRegular,
    SymbolicLink,
    TooLarge,
    // Any other failure of the system: its errno text is in the reason.
    Failed,
};

struct [[nodiscard]] FileResult {
    FileStatus status = FileStatus::Ok;
    // What went wrong, to follow "cannot read FILE: " ("a FIFO, not a regular file"); empty when Ok.
    std::string reason;
    // Read: the file's bytes.
    std::string bytes;

    bool ok() const { return status == FileStatus::Ok; }
    static FileResult Failure(FileStatus status, std::string reason) {
        FileResult result;
        result.status = status;
        result.reason = std::move(reason);
        return result;
    }
};

namespace DataFile {

// Reads the whole file, refusing it when larger than maxBytes.
FileResult Read(const std::filesystem::path& path, std::size_t maxBytes, FileScope scope);

// Writes bytes to "<name>.<pid>.part" beside path, flushes it to the device and renames it over path.
// A link in path's place is replaced, never written through.
FileResult Replace(const std::filesystem::path& path, std::string_view bytes);

// Appends bytes at the end of path, creating it; a short write (a full device) is a failure.
FileResult Append(const std::filesystem::path& path, std::string_view bytes, FileScope scope);

// Opens path for writing from its start (truncated, created when absent), for a file written as the
// run goes. Returns the descriptor, or -1 with the reason in result.
int OpenForWriting(const std::filesystem::path& path, FileScope scope, FileResult& result);

// Writes every byte to fd, resuming after interruptions and short writes.
FileResult WriteAll(int fd, std::string_view bytes);

// The temporary beside path that Replace writes: "<name>.<pid>.part".
std::filesystem::path TemporaryFor(const std::filesystem::path& path);

// Removes from dir the "<name>.<pid>.part" files whose process is gone; returns how many.
int RemoveStaleTemporaries(const std::filesystem::path& dir);

} // namespace DataFile

} // namespace qs
