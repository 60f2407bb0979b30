#pragma once
// A level as data: ground, walls, guards with their tuning, the player's start
// and the tutorial text. Read from assets/levels/*.json (format: docs/levels.md).

#include "engine/core/Math.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qs {

struct WallData {
    Vector3 center{0.f};
    Vector3 size{1.f};
    float yaw = 0.f;
};

struct GuardData {
    Vector3 position{0.f};
    float yaw = 0.f;
    // Overrides of the guard's tuning fields by name, e.g. "FireRate", "viewRadius".
    std::map<std::string, float> tuning;
};

struct LevelData {
    std::string name;
    Vector2 groundSize{18.f, 30.f};
    std::vector<WallData> walls;
    std::vector<GuardData> guards;
    Vector3 playerStart{0.f};
    float playerYaw = 0.f;
    std::string tutorialText;
};

// Parses a level; on error returns nothing and sets `error` to what is wrong and where.
std::optional<LevelData> ParseLevel(const std::string& jsonText, const std::string& sourceName,
                                    std::string& error);
// Reads and parses a file, logging "level: <error>" on failure.
std::optional<LevelData> LoadLevelFile(const std::filesystem::path& path);

// The guard tuning names a level file may override.
const std::vector<std::string>& GuardTuningNames();

} // namespace qs
