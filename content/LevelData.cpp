/*
 * Turns the JSON text of a level into a LevelData, or into one message saying what is wrong and
 * where. The file and asset readers fetch the bytes, LevelFromRead sorts out failed reads, and
 * ParseLevel parses the text and hands the tree to ReadLevel. The helpers below ReadLevel check a
 * value before storing it and throw at the first problem; ParseLevel catches that, so callers see
 * only an empty result and the error text. The prop and guard tuning tables are shared: the reader
 * takes names and ranges from them, and other code takes boxes, defaults and setters.
 */
#include "content/LevelData.h"

#include "content/PlaceLook.h"

#include "game/enemies/EnemyAI.h"
#include "game/enemies/FieldOfView.h"

#include "engine/core/AssetTree.h"
#include "engine/core/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

namespace qs {
namespace {

using nlohmann::json;

// A level file is a few kilobytes; anything much larger is not a level.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

// Carries a refusal from any depth of the reader up to ParseLevel, which catches it. It does not
// derive from std::exception, so a handler for that type would miss it.
struct ParseError {
    std::string message;
};

// The path grows as the reader descends, so a message reads like "level1.json.walls[2].yaw:
// expected a number".
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw ParseError{where + ": " + what};
}

// Prints up to six significant digits without trailing zeros, so a limit of 100.0 shows as "100"
// and 0.05 stays "0.05".
std::string Shown(double v) {
    return fmt::format("{:g}", v);
}

// Checks type, finiteness, range and wholeness in that order, all on the double; the value is
// narrowed to float only once it has passed.
float Number(const json& j, const std::string& where, const NumberRange& range) {
    if (!j.is_number())
        Fail(where, "expected a number");
    // Read as a double so a value that a float cannot hold is reported, not turned into infinity.
    const double v = j.get<double>();
    // Has to come before the range test: comparisons with NaN are false, so NaN would slip through
    // both bounds.
    if (!std::isfinite(v))
        Fail(where, "expected a finite number");
    if (v < range.min || v > range.max)
        Fail(where,
             fmt::format("{} is out of range ({} to {})", Shown(v), Shown(range.min), Shown(range.max)));
    // Tests the value and not how it is written, so 6.0 passes and 6.5 is refused.
    if (range.integer && v != std::floor(v))
        Fail(where, fmt::format("{} is not a whole number", Shown(v)));
    return static_cast<float>(v);
}

// A null value is not an array and is refused here. Callers rely on that: they pass null for a
// missing key, which makes the field required.
Vector3 Vec3(const json& j, const std::string& where, const NumberRange& range) {
    if (!j.is_array() || j.size() != 3)
        Fail(where, "expected an array of 3 numbers");
    return {Number(j[0], where + "[0]", range), Number(j[1], where + "[1]", range),
            Number(j[2], where + "[2]", range)};
}

// Refuses a misspelt key such as "yawn", which would otherwise be skipped and leave the field at
// its default. The caller must already have checked that obj is an object.
void CheckKeys(const json& obj, const std::string& where, std::initializer_list<const char*> allowed) {
    for (auto& [key, value] : obj.items())
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return key == k; }))
            Fail(where + "." + key, "unknown field");
}

// The limit counts bytes, not characters, so text with accented letters reaches it sooner. Exactly
// kMaxText bytes is still accepted.
std::string Text(const json& j, const std::string& where) {
    if (!j.is_string())
        Fail(where, "expected a string");
    std::string s = j.get<std::string>();
    if (s.size() > LevelLimits::kMaxText)
        Fail(where, fmt::format("longer than {} bytes", LevelLimits::kMaxText));
    return s;
}

// The key must exist, as operator[] on a const json does not add a missing one; callers test
// contains() first. The result refers into root and lives no longer than it.
const json& Array(const json& root, const char* key, const std::string& where, size_t maxSize) {
    const json& a = root[key];
    if (!a.is_array())
        Fail(where, "expected an array");
    if (a.size() > maxSize)
        Fail(where, fmt::format("{} entries, at most {} allowed", a.size(), maxSize));
    return a;
}

// Center and size are required and yaw is optional, staying 0 when left out.
WallData ReadWall(const json& w, const std::string& where) {
    if (!w.is_object())
        Fail(where, "expected an object");
    CheckKeys(w, where, {"center", "size", "yaw"});
    WallData wall;
    // value() gives null for a missing key, which Vec3 then refuses under the field's own path.
    wall.center = Vec3(w.value("center", json()), where + ".center", LevelLimits::kCoordinate);
    wall.size = Vec3(w.value("size", json()), where + ".size", LevelLimits::kWallSide);
    if (w.contains("yaw"))
        wall.yaw = Number(w["yaw"], where + ".yaw", LevelLimits::kYaw);
    return wall;
}

// Kind and position are required. There is no height to give: PropBox stands the prop on the
// ground.
PropData ReadProp(const json& j, const std::string& where) {
    if (!j.is_object())
        Fail(where, "expected an object");
    CheckKeys(j, where, {"kind", "position", "yaw"});
    PropData prop;
    if (!j.contains("kind"))
        Fail(where + ".kind", "missing");
    prop.kind = Text(j["kind"], where + ".kind");
    if (!FindPropKind(prop.kind)) {
        // Built from the table, so a kind added there shows up in this message too.
        std::string kinds;
        for (const PropKind& k : PropKinds())
            kinds += std::string(kinds.empty() ? "" : ", ") + k.name;
        Fail(where + ".kind", fmt::format("\"{}\" is not a prop (one of {})", prop.kind, kinds));
    }
    // value() returns a temporary; binding it to a const reference keeps it alive to the end of
    // the function.
    const json& position = j.value("position", json());
    if (!position.is_array() || position.size() != 2)
        Fail(where + ".position", "expected an array of 2 numbers (x and z)");
    // The second number is a z coordinate although it is stored in the vector's y.
    prop.position = {Number(position[0], where + ".position[0]", LevelLimits::kCoordinate),
                     Number(position[1], where + ".position[1]", LevelLimits::kCoordinate)};
    if (j.contains("yaw"))
        prop.yaw = Number(j["yaw"], where + ".yaw", LevelLimits::kYaw);
    return prop;
}

// Only the overrides the file gives are stored. Fields left out are looked up later through
// GuardTuning, which supplies the default.
GuardData ReadGuard(const json& g, const std::string& where) {
    if (!g.is_object())
        Fail(where, "expected an object");
    CheckKeys(g, where, {"position", "yaw", "tuning"});
    GuardData guard;
    guard.position = Vec3(g.value("position", json()), where + ".position", LevelLimits::kCoordinate);
    if (g.contains("yaw"))
        guard.yaw = Number(g["yaw"], where + ".yaw", LevelLimits::kYaw);
    // Leaving early skips the cone test below, which the defaults meet anyway: 80 x 1 is 80 steps.
    if (!g.contains("tuning"))
        return guard;
    if (!g["tuning"].is_object())
        Fail(where + ".tuning", "expected an object");
    const auto& fields = GuardTuningFields();
    for (auto& [key, value] : g["tuning"].items()) {
        auto field = std::find_if(fields.begin(), fields.end(),
                                  [&](const GuardTuningField& f) { return key == f.name; });
        if (field == fields.end())
            Fail(where + ".tuning." + key, "not a guard tuning field");
        // Each field brings its own range from the table, so edgeResolveIterations must be a whole
        // number here while viewRadius may be 7.5.
        guard.tuning[key] = Number(value, where + ".tuning." + key, field->range);
    }
    // The cone needs at least one step: viewAngle x meshResolution of 0.5 or more.
    const float steps = GuardTuning(guard, "viewAngle") * GuardTuning(guard, "meshResolution");
    // Both factors may be in range and still fail together: a viewAngle of 0.4 at the default
    // resolution of 1 gives 0.4 and is refused, while at resolution 2 it gives 0.8 and passes.
    if (steps < 0.5f)
        Fail(where + ".tuning",
             fmt::format("viewAngle x meshResolution is {}; the cone needs at least 0.5", Shown(steps)));
    return guard;
}

// Ground and player are required; the other sections may be left out and keep the defaults of
// LevelData. The first problem ends the read, so one error is reported at a time.
LevelData ReadLevel(const json& root, const std::string& sourceName) {
    if (!root.is_object())
        Fail(sourceName, "expected an object at the top");
    CheckKeys(root, sourceName, {"name", "place", "ground", "walls", "props", "guards", "player", "tutorial"});
    LevelData level;
    if (root.contains("name"))
        level.name = Text(root["name"], sourceName + ".name");
    if (root.contains("place")) {
        level.place = Text(root["place"], sourceName + ".place");
        // Checked only when the key is there; without it the place stays empty, which is not an
        // error at this stage.
        if (!FindPlace(level.place))
            Fail(sourceName + ".place",
                 fmt::format("\"{}\" is not a place (one of {})", level.place, PlaceNames()));
    }
    if (!root.contains("ground"))
        Fail(sourceName + ".ground", "missing");
    const json& ground = root["ground"];
    if (!ground.is_object())
        Fail(sourceName + ".ground", "expected an object with a size");
    CheckKeys(ground, sourceName + ".ground", {"size"});
    if (!ground.contains("size") || !ground["size"].is_array() || ground["size"].size() != 2)
        Fail(sourceName + ".ground.size", "expected an array of 2 numbers (x and z extent)");
    // The extents are x then z, so [18, 30] gives 18 across and 30 deep, with the z extent held in
    // y.
    level.groundSize = {
        Number(ground["size"][0], sourceName + ".ground.size[0]", LevelLimits::kGroundExtent),
        Number(ground["size"][1], sourceName + ".ground.size[1]", LevelLimits::kGroundExtent)};

    if (root.contains("walls")) {
        // Array checks the count before any entry is read, so an oversized list is refused as a
        // whole.
        const json& walls = Array(root, "walls", sourceName + ".walls", LevelLimits::kMaxWalls);
        for (size_t i = 0; i < walls.size(); ++i)
            level.walls.push_back(ReadWall(walls[i], sourceName + ".walls[" + std::to_string(i) + "]"));
    }
    if (root.contains("props")) {
        const json& props = Array(root, "props", sourceName + ".props", LevelLimits::kMaxProps);
        for (size_t i = 0; i < props.size(); ++i)
            level.props.push_back(ReadProp(props[i], sourceName + ".props[" + std::to_string(i) + "]"));
    }

    // A missing player and one that is not an object share this message; the position itself is
    // checked by Vec3 below.
    if (!root.contains("player") || !root["player"].is_object())
        Fail(sourceName + ".player", "missing (expected an object with a position)");
    const json& p = root["player"];
    CheckKeys(p, sourceName + ".player", {"position", "yaw"});
    level.playerStart =
        Vec3(p.value("position", json()), sourceName + ".player.position", LevelLimits::kCoordinate);
    if (p.contains("yaw"))
        level.playerYaw = Number(p["yaw"], sourceName + ".player.yaw", LevelLimits::kYaw);

    if (root.contains("guards")) {
        const json& guards = Array(root, "guards", sourceName + ".guards", LevelLimits::kMaxGuards);
        for (size_t i = 0; i < guards.size(); ++i)
            level.guards.push_back(ReadGuard(guards[i], sourceName + ".guards[" + std::to_string(i) + "]"));
    }
    if (root.contains("tutorial"))
        level.tutorialText = Text(root["tutorial"], sourceName + ".tutorial");
    return level;
}

} // namespace

// The table is built on the first call and not changed afterwards, which is what lets FindPropKind
// hand out pointers into it.
const std::vector<PropKind>& PropKinds() {
    // Sizes in metres: each is at least the agent's climb high, so what hides a player also stops him.
    static const std::vector<PropKind> kinds = {
        {"crate", {1.2f, 1.2f, 1.2f}},
        {"desk", {2.f, 0.9f, 1.f}},
        {"plant", {1.f, 1.4f, 1.f}},
        {"shelf", {3.f, 2.f, 0.8f}},
        {"barrel", {1.f, 1.2f, 1.f}},
    };
    return kinds;
}

// The match is exact, case included. The pointer refers to the static table, so the caller must
// not free it.
const PropKind* FindPropKind(const std::string& name) {
    for (const PropKind& k : PropKinds())
        if (name == k.name)
            return &k;
    return nullptr;
}

// Raises the centre by half the height so the box's bottom lies at y 0: a crate 1.2 high is
// centred at 0.6. The prop's position.y becomes the wall's z.
WallData PropBox(const PropData& prop) {
    const PropKind* kind = FindPropKind(prop.kind);
    // The reader refuses unknown kinds, but a level built in code may hold one; it gets a 1 x 1 x
    // 1 box.
    const Vector3 size = kind ? kind->size : Vector3(1.f);
    return WallData{{prop.position.x, size.y * 0.5f, prop.position.y}, size, prop.yaw};
}

// Each entry pairs a name with its default, its range and a setter. Except for
// edgeResolveIterations, the setters store the value as given, so the range is enforced only where
// the reader checks it.
const std::vector<GuardTuningField>& GuardTuningFields() {
    // The defaults are the guard's construction values and the cone the level builder gives every
    // guard; the ranges keep a frame's work bounded (rays per cone, bisection steps) and the
    // guard's motion sane.
    static const std::vector<GuardTuningField> fields = {
        {"FireRate", 1.f, {0.05, 60.0}, [](EnemyAI& ai, FieldOfView&, float v) { ai.FireRate = v; }},
        {"DefaultSpeed", 2.f, {0.0, 20.0}, [](EnemyAI& ai, FieldOfView&, float v) { ai.DefaultSpeed = v; }},
        {"DefaultAcceleration",
         9.f,
         {0.0, 1000.0},
         [](EnemyAI& ai, FieldOfView&, float v) { ai.DefaultAcceleration = v; }},
        {"DefaultAngularSpeed",
         280.f,
         {0.0, 10000.0},
         [](EnemyAI& ai, FieldOfView&, float v) { ai.DefaultAngularSpeed = v; }},
        {"OnDetectSpeed", 5.f, {0.0, 20.0}, [](EnemyAI& ai, FieldOfView&, float v) { ai.OnDetectSpeed = v; }},
        {"OnDetectAcceleration",
         100.f,
         {0.0, 1000.0},
         [](EnemyAI& ai, FieldOfView&, float v) { ai.OnDetectAcceleration = v; }},
        {"OnDetectAngularSpeed",
         1000.f,
         {0.0, 10000.0},
         [](EnemyAI& ai, FieldOfView&, float v) { ai.OnDetectAngularSpeed = v; }},
        {"viewRadius", 7.f, {0.0, 50.0}, [](EnemyAI&, FieldOfView& fov, float v) { fov.viewRadius = v; }},
        {"viewAngle", 80.f, {0.0, 360.0}, [](EnemyAI&, FieldOfView& fov, float v) { fov.viewAngle = v; }},
        {"meshResolution",
         1.f,
         {0.0, 2.0},
         [](EnemyAI&, FieldOfView& fov, float v) { fov.meshResolution = v; }},
        // The reader keeps this a small whole number; data built in code is held to the same bound.
        {"edgeResolveIterations",
         6.f,
         {0.0, 16.0, true},
         [](EnemyAI&, FieldOfView& fov, float v) {
             // Clamps before the cast, which cuts off the fraction: 40 becomes 16 and 6.9 becomes
             // 6.
             fov.edgeResolveIterations = static_cast<int>(std::clamp(v, 0.f, 16.f));
         }},
        {"edgeDstThreshold",
         0.5f,
         {0.0, 50.0},
         [](EnemyAI&, FieldOfView& fov, float v) { fov.edgeDstThreshold = v; }},
    };
    return fields;
}

// Derived once from the field table, so a new field needs no second entry here.
const std::vector<std::string>& GuardTuningNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const GuardTuningField& f : GuardTuningFields())
            out.emplace_back(f.name);
        return out;
    }();
    return names;
}

// An override wins and is returned as stored, without a range check. A name that is neither
// overridden nor in the table gives 0.
float GuardTuning(const GuardData& guard, const std::string& name) {
    if (auto it = guard.tuning.find(name); it != guard.tuning.end())
        return it->second;
    for (const GuardTuningField& f : GuardTuningFields())
        if (name == f.name)
            return f.defaultValue;
    return 0.f;
}

// The ground keeps its default 18 x 30, so a start at z -10 lies inside the edge at -15.
LevelData StandInLevel(const std::string& name) {
    LevelData level;
    level.name = name;
    level.playerStart = {0.f, 0.f, -10.f};
    level.tutorialText = "This level could not be loaded.";
    return level;
}

// Works in two stages, syntax and then content, each with its own handlers. The error string is
// written only on failure, so a caller should look at the result first.
std::optional<LevelData> ParseLevel(const std::string& jsonText, const std::string& sourceName,
                                    std::string& error) {
    json root;
    // parse_error derives from json::exception, so its handler must stand first; it is also the
    // one that knows the byte position.
    try {
        root = json::parse(jsonText);
    } catch (const json::parse_error& e) {
        error = sourceName + ": not valid JSON at byte " + std::to_string(e.byte) + ": " + e.what();
        return std::nullopt;
    } catch (const json::exception& e) {
        // A number beyond a double's range (1e309) is reported as out of range, not as a syntax error.
        error = sourceName + ": a number is out of range: " + e.what();
        return std::nullopt;
    }
    // Both handlers fall through to the empty result below. The second covers exceptions the JSON
    // library raises itself while values are read.
    try {
        return ReadLevel(root, sourceName);
    } catch (const ParseError& e) {
        error = e.message;
    } catch (const json::exception& e) {
        error = sourceName + ": " + e.what();
    }
    return std::nullopt;
}

namespace {

// What a read of a level's bytes gives, from a file or from the packaged tree: the level, or the
// error naming `where`.
std::optional<LevelData> LevelFromRead(const FileResult& file, const std::string& where,
                                       const std::string& fileName, std::string& error) {
    // These two statuses are tested ahead of the general failure so that each keeps its own
    // wording.
    if (file.status == FileStatus::Directory) {
        error = where + ": is a directory, not a level file";
        return std::nullopt;
    }
    if (file.status == FileStatus::TooLarge) {
        // Shifting right by 20 turns bytes back into MiB, so the message says 4 and follows the
        // constant.
        error = fmt::format("{}: larger than {} MiB, not a level file", where, kMaxFileBytes >> 20);
        return std::nullopt;
    }
    if (!file.ok()) {
        error = fmt::format("cannot read {}: {}", where, file.reason);
        return std::nullopt;
    }
    // Content errors start with the bare file name, while the read errors above use the fuller
    // description in where.
    auto level = ParseLevel(file.bytes, fileName, error);
    // Set only here, so a level passed straight to ParseLevel keeps an empty source.
    if (level)
        level->source = fileName;
    return level;
}

} // namespace

std::optional<LevelData> ReadLevelFile(const std::filesystem::path& path, std::string& error) {
    FileResult file = DataFile::Read(path, kMaxFileBytes, FileScope::CommandLine);
    return LevelFromRead(file, path.string(), path.filename().string(), error);
}

// Only the last part of the name is kept, so "levels/level1.json" gives the source "level1.json",
// just as reading that file by path does.
std::optional<LevelData> ReadLevelAsset(const AssetTree& assets, const std::string& name, std::string& error) {
    FileResult file = assets.Read(name, kMaxFileBytes);
    return LevelFromRead(file, assets.Describe(name), std::filesystem::path(name).filename().string(), error);
}

std::optional<LevelData> LoadLevelFile(const std::filesystem::path& path) {
    std::string error;
    auto level = ReadLevelFile(path, error);
    if (!level)
        Log::Error("level: {}", error);
    return level;
}

} // namespace qs
