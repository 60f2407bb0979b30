#pragma once
// A level as data: its place, ground, walls, props, guards with their tuning, the player's start
// and the tutorial text. Read from assets/levels/*.json (format: docs/levels.md).

#include "engine/core/Math.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qs {

class AssetTree;

struct WallData {
    Vector3 center{0.f};
    Vector3 size{1.f};
    float yaw = 0.f;
};

// A piece of furniture standing on the ground: a box of its kind's size that blocks walking and
// sight as a wall does, drawn as what it is.
struct PropData {
    std::string kind;
    // Where its footprint's centre stands, x and z.
    Vector2 position{0.f};
    float yaw = 0.f;
};

// The kinds of prop a level may place, each with the box it blocks.
struct PropKind {
    const char* name;
    Vector3 size;
};

struct GuardData {
    Vector3 position{0.f};
    float yaw = 0.f;
    // Overrides of the guard's tuning fields by name, e.g. "FireRate", "viewRadius".
    std::map<std::string, float> tuning;
};

struct LevelData {
    std::string name;
    // The place the level is set in (its floor, walls and backdrop); empty for the first place.
    std::string place;
    Vector2 groundSize{18.f, 30.f};
    std::vector<WallData> walls;
    std::vector<PropData> props;
    std::vector<GuardData> guards;
    Vector3 playerStart{0.f};
    float playerYaw = 0.f;
    std::string tutorialText;
    // The file it was read from (its name only), for messages; empty for a level made in code.
    std::string source;
};

// The range a number in a level file must lie in, both ends included.
struct NumberRange {
    double min = 0.0;
    double max = 0.0;
    // Whole numbers only (the field is an int in the game).
    bool integer = false;
};

class EnemyAI;
class FieldOfView;

// One guard field a level may set under "tuning": its name, the value a guard has when the level
// leaves it out, the values a level may give it, and where the scene builder puts it.
struct GuardTuningField {
    const char* name;
    float defaultValue;
    NumberRange range;
    void (*apply)(EnemyAI& ai, FieldOfView& view, float value);
};

// The limits of a level file, shared by the reader and the level checker.
struct LevelLimits {
    // Each ground extent: below the smallest the agent has no room, above the largest the
    // navigation mesh build takes too long for a scene load.
    static constexpr NumberRange kGroundExtent{2.0, 100.0};
    // Positions and wall centres, in world units from the ground's centre.
    static constexpr NumberRange kCoordinate{-1000.0, 1000.0};
    static constexpr NumberRange kWallSide{0.01, 200.0};
    static constexpr NumberRange kYaw{-3600.0, 3600.0};
    static constexpr size_t kMaxWalls = 256;
    static constexpr size_t kMaxProps = 64;
    static constexpr size_t kMaxGuards = 256;
    static constexpr size_t kMaxText = 1000;
};

// Every kind of prop, in the order the guide lists them.
const std::vector<PropKind>& PropKinds();
// The kind of this name, or null.
const PropKind* FindPropKind(const std::string& name);
// The prop's box as a wall standing on the ground.
WallData PropBox(const PropData& prop);

// Every guard tuning field, in the order the guide lists them.
const std::vector<GuardTuningField>& GuardTuningFields();
// The guard tuning names a level file may override.
const std::vector<std::string>& GuardTuningNames();
// The value of a guard's tuning field: the level's override or the default.
float GuardTuning(const GuardData& guard, const std::string& name);

// The level that takes a refused file's place, so the build indices stay put: open ground, the
// player, no guards, and a line saying the level could not be loaded.
LevelData StandInLevel(const std::string& name);

// Parses a level; on error returns nothing and sets `error` to what is wrong and where.
std::optional<LevelData> ParseLevel(const std::string& jsonText, const std::string& sourceName,
                                    std::string& error);
// Reads and parses a file; on error returns nothing and sets `error` (no log line).
std::optional<LevelData> ReadLevelFile(const std::filesystem::path& path, std::string& error);
// Reads and parses a level of the packaged data ("levels/level1.json"), as ReadLevelFile does.
std::optional<LevelData> ReadLevelAsset(const AssetTree& assets, const std::string& name, std::string& error);
// Reads and parses a file, logging "level: <error>" on failure.
std::optional<LevelData> LoadLevelFile(const std::filesystem::path& path);

} // namespace qs
