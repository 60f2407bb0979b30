#pragma once
// Where the installation keeps its files: the store, the analytics log.

#include <filesystem>
#include <optional>

namespace qs {

class DataDirectory {
public:
    // The override (the --data-dir flag) when not empty, else $XDG_DATA_HOME/quietstep, else
    // $HOME/.local/share/quietstep, else ./quietstep-data when neither variable is usable.
    static std::filesystem::path Resolve(const std::filesystem::path& overrideDir = {});

    // Resolves and creates the directory; nothing (with an error-log line) when it cannot be created.
    static std::optional<std::filesystem::path> Prepare(const std::filesystem::path& overrideDir = {});
};

} // namespace qs
