#pragma once
// The game screen inside a window of another shape: the largest centred rectangle of the
// game's aspect ratio, with black bars around it.

#include "engine/render/RenderFrame.h"

#include <glm/vec2.hpp>

namespace qs {

struct Letterbox {
    glm::ivec2 drawableSize{0, 0};
    // In drawable pixels, x from the left and y from the bottom, as GL viewports are.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    glm::ivec2 screenSize() const { return {width, height}; }

    // aspect is width / height, 9 / 16 for a portrait phone. [Limit: aspect > 0]
    static Letterbox Fit(glm::ivec2 drawableSize, float aspect);
    // A point in drawable pixels from the top-left to game-screen pixels from the bottom-left;
    // points in the bars land outside 0..screenSize.
    glm::vec2 ToScreen(glm::vec2 drawablePoint) const;
    bool Contains(glm::vec2 screenPoint) const;
};

} // namespace qs
