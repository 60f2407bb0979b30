/*
 * Settles on one data folder by trying the override, then XDG_DATA_HOME, then HOME, and falls back
 * to a relative name. Resolve only works out the path; Prepare takes that path and touches the
 * disk.
 */
#include "engine/storage/DataDirectory.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <system_error>

namespace qs {

namespace {

constexpr const char* kAppFolder = "quietstep";

// Relative values are ignored, as the base-directory convention asks.
std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, and Resolve moves on to its next choice.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    std::filesystem::path path(value);
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    return path;
}

} // namespace

std::filesystem::path DataDirectory::Resolve(const std::filesystem::path& overrideDir) {
    if (!overrideDir.empty()) {
        return overrideDir;
    }
    if (auto xdg = AbsoluteFromEnvironment("XDG_DATA_HOME")) {
        return *xdg / kAppFolder;
    }
    if (auto home = AbsoluteFromEnvironment("HOME")) {
        return *home / ".local" / "share" / kAppFolder;
    }
    // Relative, so it lands in whatever directory the process was started from.
    return std::filesystem::path("quietstep-data");
}

std::optional<std::filesystem::path> DataDirectory::Prepare(const std::filesystem::path& overrideDir) {
    std::filesystem::path dir = Resolve(overrideDir);
    std::error_code error;
    // The return value is false for a folder that already exists, so success is judged by the
    // error code and the directory test.
    std::filesystem::create_directories(dir, error);
    if (error || !std::filesystem::is_directory(dir, error)) {
        Log::Error("store: cannot create data directory {}: {}", dir.string(),
                   error ? error.message() : "not a directory");
        return std::nullopt;
    }
    return dir;
}

} // namespace qs
