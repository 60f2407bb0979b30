/*
 * Turns anchors, pivot, offset and size into a rectangle, parents first. RectOf climbs until it
 * meets a canvas or an object without a parent, then each RectTransform on the way back resolves
 * inside the rectangle found above it.
 */
#include "engine/ui/RectTransform.h"

#include "engine/render/CameraMath.h"
#include "engine/ui/Canvas.h"

namespace qs {

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0.f, 0.f};
    anchorMax = {1.f, 1.f};
    pivot = {0.5f, 0.5f};
    // Unequal insets shift the centre by half their difference: in a parent 100 wide, left 20 and
    // right 10 give x = 5 and a width of 70, so the box runs from 20 to 90.
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
}

Rect RectTransform::ResolveIn(const Rect& parent) const {
    glm::vec2 parentOrigin{parent.x, parent.y};
    glm::vec2 parentSize{parent.width, parent.height};
    glm::vec2 lo = parentOrigin + parentSize * anchorMin;
    glm::vec2 hi = parentOrigin + parentSize * anchorMax;
    glm::vec2 size = hi - lo + sizeDelta;
    const Transform& t = transform();
    glm::vec2 offset = anchoredPosition + glm::vec2(t.localPosition());
    glm::vec2 pivotPoint = lo + (hi - lo) * pivot + offset;
    // Scaled after the pivot point is fixed and before the origin is derived, which keeps the
    // pivot in place while the box grows around it.
    size *= glm::vec2(t.localScale());
    glm::vec2 origin = pivotPoint - size * pivot;
    return {origin.x, origin.y, size.x, size.y};
}

Rect RectTransform::ResolveRect(glm::vec2 screenSize) const {
    return RectOf(gameObject(), screenSize);
}

Rect RectTransform::RectOf(const GameObject& object, glm::vec2 screenSize) {
    if (auto* canvas = object.GetComponent<Canvas>()) {
        glm::vec2 size = canvas->SizeFor(screenSize);
        return {0.f, 0.f, size.x, size.y};
    }
    Rect parent;
    if (Transform* p = object.transform().parent()) {
        parent = RectOf(p->gameObject(), screenSize);
    } else {
        // A UI object outside any canvas lays out against the reference canvas.
        glm::vec2 size = CameraMath::CanvasSize(screenSize, CanvasData{});
        parent = {0.f, 0.f, size.x, size.y};
    }
    if (auto* rect = object.GetComponent<RectTransform>())
        return rect->ResolveIn(parent);
    return parent;
}

} // namespace qs
