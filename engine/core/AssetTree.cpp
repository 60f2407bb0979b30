#include "engine/core/AssetTree.h"

#include <SDL_rwops.h>
#include <SDL_error.h>
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace qs {

namespace {

struct RwCloser {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using RwFile = std::unique_ptr<SDL_RWops, RwCloser>;

// On the desktop a name could be anything the file system holds; what is not a regular file is
// turned away before SDL's fopen could wait on it. An APK holds only files, so there is no check.
FileResult CheckBeforeOpening(const std::filesystem::path& path, std::size_t maxBytes) {
#ifdef __ANDROID__
    (void)path;
    (void)maxBytes;
    return {};
#else
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return FileResult::Failure(FileStatus::Missing, "no such file");
        return FileResult::Failure(FileStatus::Failed, std::strerror(errno));
    }
    // An APK holds no links, and a link could lead anywhere: the tree reads what it holds itself.
    if (S_ISLNK(info.st_mode))
        return FileResult::Failure(FileStatus::SymbolicLink, "a symbolic link, which is not followed in the asset tree");
    if (S_ISDIR(info.st_mode))
        return FileResult::Failure(FileStatus::Directory, "a directory");
    if (!S_ISREG(info.st_mode)) {
        const char* kind = S_ISFIFO(info.st_mode)   ? "a FIFO"
                           : S_ISSOCK(info.st_mode) ? "a socket"
                                                    : "a device";
        return FileResult::Failure(FileStatus::NotRegular, fmt::format("{}, not a regular file", kind));
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return FileResult::Failure(FileStatus::TooLarge, fmt::format("larger than {} bytes", maxBytes));
    return {};
#endif
}

bool Exists(const std::filesystem::path& path) {
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

AssetTree::AssetTree(std::vector<std::filesystem::path> roots) : m_roots(std::move(roots)) {}

AssetTree AssetTree::Packaged() {
#ifdef __ANDROID__
    // The APK's assets/ is where SDL looks for a relative name.
    return AssetTree();
#else
    std::vector<std::filesystem::path> roots;
    if (const char* env = std::getenv("QUIETSTEP_ASSETS"); env && *env)
        roots.emplace_back(env);
    else
        roots.emplace_back(QS_SOURCE_ASSETS_DIR);
    roots.emplace_back(QS_BUILT_ASSETS_DIR);
    return AssetTree(std::move(roots));
#endif
}

std::string AssetTree::RefusalOf(std::string_view name) {
    if (name.empty())
        return "an empty asset name";
    if (name.find('\0') != std::string_view::npos)
        return "a NUL in the asset name";
    if (name.front() == '/')
        return "an absolute path, not a name inside the asset tree";
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part == "..")
            return "a '..' part, which would leave the asset tree";
        if (part.empty())
            return "an empty part in the asset name";
        start = end + 1;
    }
    return {};
}

std::filesystem::path AssetTree::Locate(std::string_view name) const {
    const std::filesystem::path relative{std::string(name)};
    if (m_roots.empty())
        return relative;
    for (const auto& root : m_roots)
        if (Exists(root / relative))
            return root / relative;
    return m_roots.front() / relative;
}

std::string AssetTree::Describe(std::string_view name) const {
    // A refused name may hold anything; the log gets it printable.
    std::string shown;
    for (char c : name.substr(0, 256))
        shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    if (!RefusalOf(name).empty())
        return shown;
    return Locate(shown).string();
}

bool AssetTree::Contains(std::string_view name) const {
    if (!RefusalOf(name).empty())
        return false;
    const std::filesystem::path path = Locate(name);
#ifdef __ANDROID__
    return RwFile(SDL_RWFromFile(path.c_str(), "rb")) != nullptr;
#else
    // Whatever stands under the name counts, so that a read of it says what is wrong with it.
    return Exists(path);
#endif
}

FileResult AssetTree::Read(std::string_view name, std::size_t maxBytes) const {
    if (std::string why = RefusalOf(name); !why.empty())
        return FileResult::Failure(FileStatus::Failed, why);
    const std::filesystem::path path = Locate(name);
    FileResult result = CheckBeforeOpening(path, maxBytes);
    if (!result.ok())
        return result;
    RwFile file(SDL_RWFromFile(path.c_str(), "rb"));
    if (!file)
        return FileResult::Failure(FileStatus::Missing, SDL_GetError());
    // An APK asset's size is known (-1 only where a stream cannot tell it).
    const Sint64 size = SDL_RWsize(file.get());
    if (size > 0 && static_cast<std::uint64_t>(size) > maxBytes)
        return FileResult::Failure(FileStatus::TooLarge, fmt::format("larger than {} bytes", maxBytes));
    // One byte past the size tells an asset that grew since it was measured from one that fits; a
    // size that cannot be told reads up to the cap.
    const std::size_t expected = size >= 0 ? static_cast<std::size_t>(size) : maxBytes;
    result.bytes.resize(expected + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == result.bytes.size()) {
            if (have > maxBytes)
                break;
            result.bytes.resize(std::min(have * 2, maxBytes + 1));
        }
        std::size_t got = SDL_RWread(file.get(), result.bytes.data() + have, 1, result.bytes.size() - have);
        if (got == 0)
            break;
        have += got;
    }
    if (have > maxBytes)
        return FileResult::Failure(FileStatus::TooLarge, fmt::format("larger than {} bytes", maxBytes));
    result.bytes.resize(have);
    return result;
}

} // namespace qs
