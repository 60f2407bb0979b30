#include "content/LevelData.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace qs {
namespace {

using nlohmann::json;

struct ParseError {
    std::string message;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw ParseError{where + ": " + what};
}

float Number(const json& j, const std::string& where) {
    if (!j.is_number())
        Fail(where, "expected a number");
    float v = j.get<float>();
    if (!std::isfinite(v))
        Fail(where, "expected a finite number");
    return v;
}

Vector3 Vec3(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3)
        Fail(where, "expected an array of 3 numbers");
    return {Number(j[0], where + "[0]"), Number(j[1], where + "[1]"), Number(j[2], where + "[2]")};
}

void CheckKeys(const json& obj, const std::string& where, std::initializer_list<const char*> allowed) {
    for (auto& [key, value] : obj.items())
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return key == k; }))
            Fail(where + "." + key, "unknown field");
}

} // namespace

const std::vector<std::string>& GuardTuningNames() {
    static const std::vector<std::string> names = {
        "FireRate",      "DefaultSpeed",         "DefaultAcceleration",   "DefaultAngularSpeed",
        "OnDetectSpeed", "OnDetectAcceleration", "OnDetectAngularSpeed",  "viewRadius",
        "viewAngle",     "meshResolution",       "edgeResolveIterations", "edgeDstThreshold"};
    return names;
}

std::optional<LevelData> ParseLevel(const std::string& jsonText, const std::string& sourceName,
                                    std::string& error) {
    json root;
    try {
        root = json::parse(jsonText);
    } catch (const json::parse_error& e) {
        error = sourceName + ": not valid JSON at byte " + std::to_string(e.byte) + ": " + e.what();
        return std::nullopt;
    }
    try {
        if (!root.is_object())
            Fail(sourceName, "expected an object at the top");
        CheckKeys(root, sourceName, {"name", "ground", "walls", "guards", "player", "tutorial"});
        LevelData level;
        level.name = root.value("name", std::string());
        if (!root.contains("ground"))
            Fail(sourceName + ".ground", "missing");
        const json& ground = root["ground"];
        if (!ground.is_object() || !ground.contains("size") || !ground["size"].is_array() ||
            ground["size"].size() != 2)
            Fail(sourceName + ".ground.size", "expected an array of 2 numbers (x and z extent)");
        level.groundSize = {Number(ground["size"][0], sourceName + ".ground.size[0]"),
                            Number(ground["size"][1], sourceName + ".ground.size[1]")};
        if (level.groundSize.x <= 0 || level.groundSize.y <= 0)
            Fail(sourceName + ".ground.size", "both extents must be positive");

        if (root.contains("walls")) {
            if (!root["walls"].is_array())
                Fail(sourceName + ".walls", "expected an array");
            for (size_t i = 0; i < root["walls"].size(); ++i) {
                std::string where = sourceName + ".walls[" + std::to_string(i) + "]";
                const json& w = root["walls"][i];
                if (!w.is_object())
                    Fail(where, "expected an object");
                CheckKeys(w, where, {"center", "size", "yaw"});
                WallData wall;
                wall.center = Vec3(w.value("center", json()), where + ".center");
                wall.size = Vec3(w.value("size", json()), where + ".size");
                if (wall.size.x <= 0 || wall.size.y <= 0 || wall.size.z <= 0)
                    Fail(where + ".size", "every side must be positive");
                if (w.contains("yaw"))
                    wall.yaw = Number(w["yaw"], where + ".yaw");
                level.walls.push_back(wall);
            }
        }

        if (!root.contains("player") || !root["player"].is_object())
            Fail(sourceName + ".player", "missing (expected an object with a position)");
        const json& p = root["player"];
        CheckKeys(p, sourceName + ".player", {"position", "yaw"});
        level.playerStart = Vec3(p.value("position", json()), sourceName + ".player.position");
        if (p.contains("yaw"))
            level.playerYaw = Number(p["yaw"], sourceName + ".player.yaw");

        if (root.contains("guards")) {
            if (!root["guards"].is_array())
                Fail(sourceName + ".guards", "expected an array");
            for (size_t i = 0; i < root["guards"].size(); ++i) {
                std::string where = sourceName + ".guards[" + std::to_string(i) + "]";
                const json& g = root["guards"][i];
                if (!g.is_object())
                    Fail(where, "expected an object");
                CheckKeys(g, where, {"position", "yaw", "tuning"});
                GuardData guard;
                guard.position = Vec3(g.value("position", json()), where + ".position");
                if (g.contains("yaw"))
                    guard.yaw = Number(g["yaw"], where + ".yaw");
                if (g.contains("tuning")) {
                    if (!g["tuning"].is_object())
                        Fail(where + ".tuning", "expected an object");
                    for (auto& [key, value] : g["tuning"].items()) {
                        const auto& names = GuardTuningNames();
                        if (std::find(names.begin(), names.end(), key) == names.end())
                            Fail(where + ".tuning." + key, "not a guard tuning field");
                        guard.tuning[key] = Number(value, where + ".tuning." + key);
                    }
                }
                level.guards.push_back(guard);
            }
        }
        if (root.contains("tutorial")) {
            if (!root["tutorial"].is_string())
                Fail(sourceName + ".tutorial", "expected a string");
            level.tutorialText = root["tutorial"].get<std::string>();
        }
        return level;
    } catch (const ParseError& e) {
        error = e.message;
    } catch (const json::exception& e) {
        error = sourceName + ": " + e.what();
    }
    return std::nullopt;
}

std::optional<LevelData> LoadLevelFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("level: cannot read {}", path.string());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto level = ParseLevel(text.str(), path.filename().string(), error);
    if (!level)
        Log::Error("level: {}", error);
    return level;
}

} // namespace qs
