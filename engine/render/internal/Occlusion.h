#pragma once
// Which world shapes cannot be seen this frame: those wholly outside the camera's view, and those
// wholly under an opaque UI panel (the UI is drawn over the world). Neither needs drawing: a level's
// far side is off screen while the camera follows the player, and with the revive or the win panel
// up most of the level's guards are out of sight.

#include "engine/render/RenderFrame.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace qs {

class Occlusion {
public:
    // Keeps how the world lands on the game screen (`screen`, in pixels): `viewProj` into the world's
    // `viewport` (pixels from the screen's bottom-left corner), `pixelsPerUnit` world units to pixels,
    // and finds the frame's opaque panels. With `pixelsPerUnit` 0 nothing is hidden.
    void Build(const RenderFrame& frame, glm::vec2 screen, const glm::mat4& viewProj, const Rect& viewport,
               float pixelsPerUnit);

    // Whether the sphere (world space) lies wholly outside the view or wholly under one opaque panel.
    bool Hides(glm::vec3 center, float radius) const;

    // The panels' inner rectangles, where nothing shows through, in screen pixels.
    const std::vector<Rect>& panels() const { return m_panels; }

private:
    std::vector<Rect> m_panels;
    glm::mat4 m_viewProj{1.f};
    Rect m_viewport;
    float m_pixelsPerUnit = 0.f;
};

} // namespace qs
