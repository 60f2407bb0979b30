#pragma once
// The boot scene (build index 0): the privacy question and the objects that stay for
// the whole run, the loading screen, the no-internet overlay, the quit question on
// Back, and the Firebase front.

#include "engine/core/Engine.h"

namespace qs {

void BuildBootScene(Engine& engine);

} // namespace qs
