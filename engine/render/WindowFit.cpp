#include "engine/render/WindowFit.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace qs {

WindowPlacement FitWindow(glm::ivec2 usablePosition, glm::ivec2 usableSize, WindowFrame frame,
                          glm::ivec2 requested, glm::ivec2 defaultSize, float aspect) {
    const glm::ivec2 room{std::max(1, usableSize.x - frame.left - frame.right),
                          std::max(1, usableSize.y - frame.top - frame.bottom)};
    glm::ivec2 wanted = requested;
    const bool atAspect = requested.x <= 0 || requested.y <= 0;
    if (atAspect) {
        wanted = defaultSize;
        if (aspect > 0.f)
            wanted.x = static_cast<int>(std::lround(static_cast<float>(wanted.y) * aspect));
    }
    wanted = glm::max(wanted, glm::ivec2(1));
    float scale = std::min({1.f, static_cast<float>(room.x) / static_cast<float>(wanted.x),
                            static_cast<float>(room.y) / static_cast<float>(wanted.y)});
    WindowPlacement placement;
    placement.size = glm::max(glm::ivec2(1), glm::ivec2(glm::floor(glm::vec2(wanted) * scale)));
    placement.size = glm::min(placement.size, room);
    // The height that goes with the width, so the game's screen fills the window without a bar.
    if (atAspect && aspect > 0.f)
        placement.size.y = std::clamp(
            static_cast<int>(std::lround(static_cast<float>(placement.size.x) / aspect)), 1, room.y);
    // Centred in the room the frame leaves; the frame then lies within the usable area.
    glm::ivec2 spare = room - placement.size;
    placement.position = usablePosition + glm::ivec2(frame.left, frame.top) + spare / 2;
    return placement;
}

} // namespace qs
