#pragma once
// The eight playable looks (one per character index) and the guard's look.

#include "engine/core/GameObject.h"
#include "engine/view/Animator.h"

#include <vector>

namespace qs::CharacterLooks {

constexpr int kPlayableCount = 8;
constexpr int kPlayerLook = 0;
// The guard look sits after the playable ones.
constexpr int kGuardLook = kPlayableCount;

// One controller per character index, shared by every level.
const std::vector<AnimatorControllerPtr>& Controllers();
AnimatorControllerPtr Guard();

} // namespace qs::CharacterLooks

namespace qs {
// Gives the object a character model with the look; the look follows the Animator's controller when it has
// one.
void AddCharacterLook(GameObject& object, int look);
} // namespace qs
