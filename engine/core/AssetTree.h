#pragma once
// The game's packaged, read-only data (levels, the ad-unit file, the bundled remote settings, the
// fonts), read by name through SDL's RWops. On a phone those files live inside the APK, where only
// SDL_RWFromFile (through Android's asset manager) opens them; on the desktop the same names are
// looked up under one or more root folders, searched in order as the APK's one assets/ folder is
// merged from several source folders.
//
// A name is relative and stays inside the tree: an absolute name, a ".." part, an empty part or a
// NUL is refused before anything is opened. Reads stop at a size cap and refuse what is larger; on
// the desktop a directory, FIFO, socket or device under a name is refused before it is opened, so
// nothing waits on it, and so is a symbolic link, which an APK cannot hold. Failures come back as DataFile's do, with a reason to follow
// "cannot read PATH: ".

#include "engine/core/DataFile.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

class AssetTree {
public:
    // No roots: a name is handed to SDL as it is, which on Android opens it from the APK's assets.
    AssetTree() = default;
    explicit AssetTree(std::vector<std::filesystem::path> roots);

    // The tree the game ships: on the desktop $QUIETSTEP_ASSETS or the source tree's assets/, then the
    // build's own assets/ (the fonts the build copies in); on Android the APK's assets/.
    static AssetTree Packaged();

    // Reads the asset, refusing it when larger than maxBytes.
    FileResult Read(std::string_view name, std::size_t maxBytes) const;
    // Whether anything stands under the name (a read may still refuse it, and say why).
    bool Contains(std::string_view name) const;
    // The path the name opens (the first root that has it, else the first root), for messages.
    std::string Describe(std::string_view name) const;
    // Why a name can never be an asset ("an absolute path", "a '..' part"), or empty when it can.
    static std::string RefusalOf(std::string_view name);

    const std::vector<std::filesystem::path>& roots() const { return m_roots; }

private:
    // The path SDL is given for the name: under the first root holding it, or the bare name.
    std::filesystem::path Locate(std::string_view name) const;

    std::vector<std::filesystem::path> m_roots;
};

} // namespace qs
