#pragma once
// The main menu's world behind its canvas: the lamp glows, a slowly turning sunburst behind
// the emblem and a ribbon of scrolling stripes behind the row of meta buttons. The menu's
// camera frames the world so that one unit is a hundred canvas units.

#include "engine/core/Engine.h"
#include "engine/ui/UiImage.h"
#include "engine/view/Camera.h"

namespace qs::screens {

// Canvas units per world unit in the menu's world.
inline constexpr float kMenuWorldScale = 100.f;

// Builds the decoration and takes the backdrop's own colour and glows into the world, so the
// decoration shows through the canvas. `emblemCentre` and `ribbonCentre` are canvas positions
// from the bottom-left of the reference screen; on another shape the emblem keeps its place from the
// safe area's centre and the ribbon from its foot, as the menu's buttons do.
void MenuDecor(Engine& engine, Camera& camera, UiImage& backdrop, glm::vec2 emblemCentre,
               glm::vec2 ribbonCentre);

} // namespace qs::screens
