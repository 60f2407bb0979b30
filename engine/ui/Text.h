#pragma once
// A text widget.

#include "engine/core/Engine.h"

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
};

} // namespace qs
