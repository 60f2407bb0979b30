#pragma once
// The scenes in build order: 0 boot, 1 main menu, 2 the tutorial level, 2 + n regular level n.

#include "engine/core/AssetTree.h"
#include "engine/core/SceneManager.h"

#include <string>
#include <vector>

namespace qs {

class Engine;

constexpr int kBootScene = 0;
constexpr int kMainMenuScene = 1;
constexpr int kTutorialScene = 2;

// The levels of the build list as packaged names: levels/tutorial.json, then levels/level1.json
// on for as long as the next one is there.
std::vector<std::string> BuildListLevelNames(const AssetTree& assets);

// Reads the packaged levels (levels/ of the asset tree) and registers every scene with the engine.
// A broken level file is reported and replaced by a plain empty level so the build indices stay put.
void RegisterBuildList(Engine& engine, const AssetTree& assets);

// Appends a scene that builds this level and returns its build index (for trying out a level file).
int AddLevelScene(Engine& engine, const struct LevelData& level);

// The regular levels in the build list, one per levelN.json file: what the menu and the win panel
// give as `MaxLevel`.
int RegularLevelCount(const Engine& engine);

// The build index of the level the player should play next: the tutorial until it has been won.
int NextLevelBuildIndex(const Engine& engine);

} // namespace qs
