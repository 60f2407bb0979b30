/*
 * Makes the ordered list of scenes that the engine loads by index, and works out which index the
 * player should go to next. Level files are read once, at registration; each scene's builder
 * carries its own copy of the data, so loading the scene later does not read the file again. Since
 * callers address scenes by position, the order of the entries must match the constants in the
 * header.
 */
#include "content/BuildList.h"

#include "content/LevelData.h"
#include "content/LevelScene.h"
#include "content/OutsideServices.h"
#include "content/screens/Boot.h"
#include "content/screens/MainMenu.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "game/progress/GameCurrency.h"
#include "game/progress/GameDataPrefs.h"

#include <algorithm>
#include <filesystem>

namespace qs {

namespace {

// A file that cannot be read is reported in one line and a stand-in takes its place.
LevelData LoadOrStandIn(const AssetTree& assets, const std::string& name) {
    std::string error;
    if (auto level = ReadLevelAsset(assets, name, error))
        return *level;
    Log::Error("level: {}; an empty level stands in for it", error);
    return StandInLevel(std::filesystem::path(name).stem().string());
}

} // namespace

int RegularLevelCount(const Engine& engine) {
    (void)engine;
    // Takes off the scenes up to and including the tutorial: 13 scenes give 13 - 2 - 1 = 10
    // regular levels. A list shorter than that would go negative, hence the floor of 0.
    return std::max(
        static_cast<int>(Engine::current().scenes().sceneCountInBuildSettings()) - kTutorialScene - 1, 0);
}

int NextLevelBuildIndex(const Engine& engine) {
    (void)engine;
    if (!Prefs::HasKey("Tutorial"))
        return kTutorialScene;
    int regular = RegularLevelCount(Engine::current());
    int level = GameDataPrefs::GetTotalLevel();
    // The level counter is not capped; past the last level file the levels repeat.
    int n = regular > 0 ? ((std::max(level, 1) - 1) % regular) + 1 : 0;
    // With ten regular levels, counter 10 gives n = 10 and counter 11 gives n = 1; a counter below
    // 1 counts as 1. Without regular levels n is 0, which leads back to the tutorial.
    return kTutorialScene + n;
}

int AddLevelScene(Engine& engine, const LevelData& level) {
    // The build list is set as a whole, so the present entries are copied out and registered again
    // with the new one behind them. The old count is thus the new scene's index.
    std::vector<SceneEntry> entries;
    int count = engine.scenes().sceneCountInBuildSettings();
    for (int i = 0; i < count; ++i)
        entries.push_back(engine.scenes().entry(i));
    // Captures the level by value, because the builder runs when the scene loads, perhaps after
    // the caller's object is gone.
    entries.push_back({level.name.empty() ? "Custom" : level.name, [level](Engine& e) {
                           BuildLevelScene(e, level, level.source.empty() ? level.name : level.source);
                       }});
    engine.scenes().SetBuildList(std::move(entries));
    return count;
}

std::vector<std::string> BuildListLevelNames(const AssetTree& assets) {
    std::vector<std::string> names{"levels/tutorial.json"};
    // The first missing number ends the list: with level1, level2 and level4 packaged, level4 is
    // not listed.
    for (int n = 1;; ++n) {
        std::string name = "levels/level" + std::to_string(n) + ".json";
        if (!assets.Contains(name))
            break;
        names.push_back(std::move(name));
    }
    return names;
}

void RegisterBuildList(Engine& engine, const AssetTree& assets) {
    std::vector<SceneEntry> entries;
    entries.push_back({"Boot", [](Engine& e) {
                           BuildBootScene(e);
                           BuildOutsideServices(e);
                       }});
    entries.push_back({"MainMenu", [](Engine& e) { BuildMainMenuScene(e); }});
    const std::vector<std::string> levels = BuildListLevelNames(assets);
    for (size_t i = 0; i < levels.size(); ++i) {
        LevelData data = LoadOrStandIn(assets, levels[i]);
        std::string name = i == 0 ? "Tutorial" : "Level" + std::to_string(i);
        std::string file = std::filesystem::path(levels[i]).filename().string();
        entries.push_back({name, [data, file](Engine& e) { BuildLevelScene(e, data, file); }});
    }
    engine.scenes().SetBuildList(std::move(entries));
    engine.AddStartupHook(&GameCurrency::InitializeOnLoad);
}

} // namespace qs
