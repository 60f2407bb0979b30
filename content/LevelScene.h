#pragma once
// Turns a level file into a playable level scene: cameras, ground and walls with
// their navigation mesh, the player, the guards, the effect templates, the HUD
// and the level flow objects.

#include "content/LevelData.h"
#include "engine/core/Engine.h"

#include <memory>
#include <string_view>

namespace qs {

class Player;
class EnemyAI;
class InGameManager;
class SoundBank;

struct LevelScene {
    Player* player = nullptr;
    std::vector<EnemyAI*> guards;
    InGameManager* manager = nullptr;
};

// The sounds a level uses; content synthesises them once per run.
const SoundBank& GameSounds();
// The one audio mixer all scenes share.
std::shared_ptr<class AudioMixer> GameMixer();
// The scene's sound manager: the game's music, the win and fail jingles and the button click.
class SoundManager& BuildSoundManager(Engine& engine, std::string_view music);

// Builds the level into the engine's current scene. Call inside a scene builder (or a batch).
// A level that fails its checks (LevelDataCheck) is refused with one error line naming
// `sourceName` and the field, and a stand-in level is built in its place.
LevelScene BuildLevelScene(Engine& engine, const LevelData& level, const std::string& sourceName = "level");

} // namespace qs
