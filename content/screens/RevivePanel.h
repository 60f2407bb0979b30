#pragma once
// The level's revive panel: the countdown ring, the revive button that plays a
// rewarded ad, and giving up. The "FailedAnalytics" object beside it carries the level-failed report.

#include "engine/core/Engine.h"

namespace qs {

// Built inactive under `canvas`.
GameObject& BuildRevivePanel(Engine& engine, GameObject& canvas);

} // namespace qs
