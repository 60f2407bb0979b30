#pragma once
// The tutorial's cues on the level: the hand that shows hold-to-move and the arrow to the first
// guard (game/level/TutorialGuide), built as cosmetic objects.

#include "engine/core/Engine.h"

#include <vector>

namespace qs {

class TutorialGuide;

TutorialGuide& BuildTutorialCues(Engine& engine, Transform& player, const std::vector<Transform*>& guards);

} // namespace qs
