#pragma once
// The shipped levels as the benchmarks read them, and the heaviest of them.

#include "content/LevelData.h"
#include "tools/levels/LevelCheckCommand.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qs::bench {

// Every level file in the build list, tutorial first.
inline std::vector<std::filesystem::path> ShippedLevelFiles() {
    return LevelCheckCommand::BuildListFiles(std::filesystem::path(QS_SOURCE_DIR) / "assets");
}

// The most guards, then the most walls: the most work to load and to run.
inline LevelData HeaviestShippedLevel() {
    LevelData heaviest;
    for (const auto& file : ShippedLevelFiles()) {
        std::string error;
        auto level = ReadLevelFile(file, error);
        if (level &&
            (level->guards.size() > heaviest.guards.size() ||
             (level->guards.size() == heaviest.guards.size() && level->walls.size() > heaviest.walls.size())))
            heaviest = *level;
    }
    return heaviest;
}

} // namespace qs::bench
