#pragma once
// A coloured shape on a canvas: panels, icons, progress fills. (The render layer's
// Image is a picture read back from the screen, hence the prefix.)

#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"

#include <string>

namespace qs {

class UiImage : public Behaviour<UiImage> {
    QS_COMPONENT(UiImage)
public:
    glm::vec4 color{1.f};
    SpriteShape shape = SpriteShape::Rect;
    // The picture's name, for code that swaps looks; drawing uses the shape and colour.
    std::string sprite;
    // 0..1 of the image shown, clamped when drawn.
    float fillAmount = 1.f;
    FillMethod fillMethod = FillMethod::None;
    // A radial fill shows only past this fraction of the turn: a wedge from fillStart to fillAmount.
    float fillStart = 0.f;
    // A filled bar that has reached its goal (fill amount 1 or more) is drawn in this colour instead;
    // with alpha 0 it keeps its own.
    glm::vec4 fullColor{0.f};
    // Canvas units, clamped to half the shorter side when drawn.
    float cornerRadius = 0.f;
    float outlineWidth = 0.f;
    glm::vec4 outlineColor{0.f, 0.f, 0.f, 1.f};
    // A panel with this set stops the pointer from reaching widgets behind it.
    bool raycastTarget = true;
};

} // namespace qs
