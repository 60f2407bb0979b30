#pragma once
// What a guard is made of, and the one call that builds it. Levels, the guard tests' scenes and the
// level-frame benchmarks all build their guards here, so a part added to the guard reaches them all.

#include "content/CharacterLooks.h"
#include "content/Layers.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/view/MeshRenderer.h"

#include <map>
#include <optional>
#include <string>

namespace qs {

class Bullet;
class EnemyAI;

// How a guard shows in a drawn level: its character model and the material of its cone on the ground.
struct GuardLook {
    int character = CharacterLooks::kGuardLook;
    Material cone{.shading = Shading::Translucent};
    // When set, the cone tells what the guard knows: it is drawn as one area with the other cones,
    // fading toward its reach, in `cone`'s colour while he is calm and in this one while he sees the
    // player, and a sign over his head says "!" while he sees the player and "?" while he searches.
    std::optional<glm::vec4> alarmCone;
    // When set, the drawn cone stops at this floor's edge (world x from x to x + width, z from y to
    // y + height).
    std::optional<Rect> floor;
};

struct GuardDef {
    std::string name = "Guard";
    Vector3 position{0.f};
    // Degrees about the vertical; 0 faces +z.
    float yaw = 0.f;
    int layer = Layers::kEnemy;
    // Whom the cone sees, and what blocks its sight.
    unsigned targetMask = Layers::Bit(Layers::kPlayer);
    unsigned obstacleMask = Layers::Bit(Layers::kObstacle);
    // Tuning fields by name ("FireRate", "viewRadius", ...); those left out keep their defaults
    // (GuardTuningFields).
    std::map<std::string, float> tuning;
    // The upright capsule that taps pick and the player's touch finds.
    bool body = true;
    // Where the cone looks from, above the guard's feet. At 0 the guard itself carries the cone (a level's
    // walls reach below the ground, so rays along it meet them); higher, a child "Eye" carries it.
    float eyeHeight = 0.f;
    // Where shots leave from, in the guard's own space: right of the chest, ahead of it.
    Vector3 muzzle{0.35f, 1.2f, 0.7f};
    // The inactive bullet that shots copy.
    Bullet* bullet = nullptr;
    AudioClipPtr gunShot;
    // None where nothing is drawn: no character model, and the cone kept only as a mesh.
    std::optional<GuardLook> look;
};

// Builds the guard's object tree into the engine's current scene: the guard on its agent with its
// impulse source and animator, the cone, the muzzle with its sparks, and the EnemyAI tying them together.
EnemyAI& BuildGuard(Engine& engine, const GuardDef& def);

} // namespace qs
