#pragma once
// The parts of the game screen that opaque UI panels cover whole, and whether a world shape would be
// drawn only under one of them. The UI is drawn over the world, so such a shape cannot be seen and
// need not be drawn: with the revive or the win panel up, most of a level's guards are out of sight.

#include "engine/render/RenderFrame.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace qs {

class UiCover {
public:
    // Finds the frame's opaque panels on the game screen (`screen`, in pixels) and keeps how the world
    // lands on it: `viewProj` into the world's `viewport` (pixels from the screen's bottom-left corner),
    // `pixelsPerUnit` world units to pixels.
    void Build(const RenderFrame& frame, glm::vec2 screen, const glm::mat4& viewProj, const Rect& viewport,
               float pixelsPerUnit);

    // Whether the sphere (world space) lies wholly under one opaque panel.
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
