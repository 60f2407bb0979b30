#pragma once
// The root of a tree of UI objects, scaled from its reference resolution to the screen.

#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"

namespace qs {

class Canvas : public Behaviour<Canvas> {
    QS_COMPONENT(Canvas)
public:
    glm::vec2 referenceResolution{1080.f, 1920.f};
    // 0 matches the screen's width, 1 its height, in between blends the two.
    float matchWidthOrHeight = 0.5f;
    // Expand fits the whole reference resolution inside the screen's safe area, whatever its shape.
    CanvasScaling scaling = CanvasScaling::MatchWidthOrHeight;
    // Canvases with a higher order paint later, over the others, and take the pointer first.
    int sortOrder = 0;

    // With the screen's safe area as it is now.
    CanvasData data() const;
    // Screen pixels per canvas unit.
    float ScaleFor(glm::vec2 screenSize) const;
    // The canvas's size in canvas units on a screen of this size.
    glm::vec2 SizeFor(glm::vec2 screenSize) const;

protected:
    // Tells the engine's UI of the canvas, so a frame's walk visits the canvases alone.
    void OnAttach() override;
};

} // namespace qs
