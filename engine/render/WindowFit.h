#pragma once
// Where a new window goes and how big it is, so that all of it, frame included, lies within the
// display's usable area (the screen less its panels and docks).

#include <glm/vec2.hpp>

namespace qs {

struct WindowFrame {
    // The frame's thickness around the window's content, in points; zero where nobody draws one.
    int top = 0, left = 0, bottom = 0, right = 0;
};

struct WindowPlacement {
    // The content's top-left corner on the desktop and its size, in points.
    glm::ivec2 position{0};
    glm::ivec2 size{0};
};

// `requested` is the content size the caller asked for; a side of 0 or less asks for the game's
// default, `defaultSize` shrunk to fit at the aspect width / height `aspect`. A requested size is kept
// where it fits and scaled down (keeping its shape) where it does not. The window is centred in the
// usable area. [Limit: usableSize > 0, aspect > 0]
WindowPlacement FitWindow(glm::ivec2 usablePosition, glm::ivec2 usableSize, WindowFrame frame,
                          glm::ivec2 requested, glm::ivec2 defaultSize, float aspect);

} // namespace qs
