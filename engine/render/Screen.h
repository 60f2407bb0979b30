#pragma once
// The game screen: the portrait rectangle the world and the UI are drawn into, in pixels from the
// bottom-left. The current engine holds one (Services::screenSize), so the camera's rays, the UI's
// hit test and a script's points all use the same size. The window loop sets it from the letterbox
// as the window changes; headless it stays at the reference size.

#include <glm/vec2.hpp>

namespace qs {

class Screen {
public:
    // The screen the game is laid out for, and the headless screen.
    static constexpr glm::vec2 kReferenceSize{540.f, 960.f};

    static glm::vec2 size();
    // [Limit: both sides > 0; anything else is ignored]
    static void SetSize(glm::vec2 size);

    // Whether a point lies on the screen; points in the window's bars or beyond its edges do not.
    static bool Contains(glm::vec2 point);
    // A point given on the reference screen, on the screen as it is now.
    static glm::vec2 FromReference(glm::vec2 point);
};

} // namespace qs
