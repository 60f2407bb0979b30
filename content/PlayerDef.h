#pragma once
// What the player is made of, and the one call that builds it. Levels, the guard tests' scenes and the
// level-frame benchmarks all build their player here.

#include "content/CharacterLooks.h"
#include "content/Layers.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

#include <optional>

namespace qs {

class Player;

// How the player shows in a drawn level: its character model, the health ring under it, the line
// of the path it walks with the ring where it ends, and the mark on a guard it chases.
struct PlayerLook {
    int character = CharacterLooks::kPlayerLook;
    // The ring's colour at full health and at death; hits blend between them.
    Color fullHealth{1.f, 1.f, 1.f, 1.f};
    Color death{1.f, 0.f, 0.f, 1.f};
    // Wider than the character seen from above, so the ring shows round him.
    float ringSize = 2.8f;
    // Wide enough to read under a finger, with round corners and ends.
    float pathWidth = 0.5f;
    glm::vec4 pathColor{1.f, 1.f, 1.f, 0.9f};
    // The ring and chevrons on a guard being chased.
    glm::vec4 targetColor{1.f, 0.27f, 0.2f, 0.95f};
};

struct PlayerDef {
    Vector3 position{0.f};
    // Degrees about the vertical; 0 faces +z.
    float yaw = 0.f;
    int layer = Layers::kPlayer;
    // What a tap can pick, and the layers whose objects die at the player's touch.
    unsigned pickMask = Layers::kPickMask;
    unsigned enemyMask = Layers::Bit(Layers::kEnemy);
    // On a navigation-mesh agent; without one the player stays where it is put.
    bool walks = true;
    // The inactive templates a kill and a hit copy.
    GameObject* diamond = nullptr;
    GameObject* bloodSplat = nullptr;
    AudioClipPtr killSound;
    // None where nothing is drawn: no character model, no health ring, no path line.
    std::optional<PlayerLook> look;
};

// Builds the player's object tree into the engine's current scene: the player tagged "Player" with its
// contact capsule, kinematic body, impulse source and animator, and the Player tying them together.
Player& BuildPlayer(Engine& engine, const PlayerDef& def);

} // namespace qs
