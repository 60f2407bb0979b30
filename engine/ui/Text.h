#pragma once
// A text widget.

#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"

#include <string>

namespace qs {

class Text : public Behaviour<Text> {
    QS_COMPONENT(Text)
public:
    std::string text;
    // Em size in canvas units (reference 1080 x 1920).
    float fontSize = 48.f;
    glm::vec4 color{1.f};
    bool bold = false;
    // Drawn in the display face that titles and numbers share (the bold face where it is missing).
    bool display = false;
    TextAlignment alignment = TextAlignment::Center;
    // Breaks lines at spaces to stay inside the rectangle.
    bool wrap = false;
    // Drawn smaller when its text would run out of the rectangle (a number at its longest).
    bool shrinkToFit = false;
    // Canvas units; 0 draws no outline.
    float outlineWidth = 0.f;
    glm::vec4 outlineColor{0.f, 0.f, 0.f, 1.f};
    // Labels let the pointer through to what lies behind them unless this is set.
    bool raycastTarget = false;
};

} // namespace qs
