#pragma once
// Layout of a UI object inside its parent's rectangle, in canvas units.
//
// The anchors pick a part of the parent (0..1 on each axis); sizeDelta is added to the size
// that the anchors span, and anchoredPosition moves the pivot away from the anchors' pivot
// point. The object's transform adds its local position (x, y) to anchoredPosition and
// scales the rectangle about the pivot, so tweens can move and pulse widgets.

#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"

#include <glm/vec2.hpp>

namespace qs {

class RectTransform : public Behaviour<RectTransform> {
    QS_COMPONENT(RectTransform)
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    // 0..1 of the object's own rectangle; the point that anchoredPosition places.
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.f, 0.f};
    glm::vec2 sizeDelta{100.f, 100.f};
    // Covers the screen's safe area instead (the anchors and offsets are not used), no wider than
    // a 3:4 portrait column, centred: what a screen's buttons and texts are placed in, so none sits
    // under a notch or a gesture bar and a landscape window keeps them in a column. Its parent
    // must cover the whole screen (the canvas, or a panel stretched over it).
    bool safeArea = false;

    // The widest the safe area's column is, width / height.
    static constexpr float kWidestColumn = 3.f / 4.f;

    // Stretches over the whole parent with the given insets.
    void Stretch(float left = 0.f, float bottom = 0.f, float right = 0.f, float top = 0.f);

    // The rectangle inside a parent rectangle, both in canvas units from the canvas's bottom-left.
    Rect ResolveIn(const Rect& parent) const;
    // The screen's safe area inside `parent`, a rectangle that covers the whole screen, as a column.
    static Rect SafeAreaIn(const Rect& parent);
    // The rectangle in canvas units for a screen of this size, resolved up to the root canvas.
    Rect ResolveRect(glm::vec2 screenSize) const;

    // The rectangle of any UI object: its RectTransform's, or its parent's when it has none;
    // a canvas covers its whole scaled size.
    static Rect RectOf(const GameObject& object, glm::vec2 screenSize);
};

} // namespace qs
