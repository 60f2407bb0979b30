/*
 * Works out where a UI object lies by walking up its parents to the nearest canvas, then laying
 * out each rectangle inside the one above on the way back down. Nothing is cached, so a moved
 * parent or a resized screen shows in the next call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/render/CameraMath.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace qs {

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0.f, 0.f};
    anchorMax = {1.f, 1.f};
    pivot = {0.5f, 0.5f};
    // With left 20 and right 40 in a parent 1000 wide, the centre moves by -10 to 490 and the
    // width is 1000 - 60 = 940, so the box runs from 20 to 960.
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
}

Rect RectTransform::SafeAreaIn(const Rect& parent) {
    // The parent covers the screen, so the safe area takes the same share of it as of the screen;
    // a parent that a tween scales or moves carries its safe area along.
    const glm::vec2 screen = Screen::size();
    const Rect safe = Screen::SafeRect();
    Rect r = parent;
    // A screen without a size would divide by zero; the parent's whole rectangle then stands in
    // for the safe area.
    if (screen.x > 0.f && screen.y > 0.f) {
        r.x = parent.x + parent.width * (safe.x / screen.x);
        r.y = parent.y + parent.height * (safe.y / screen.y);
        r.width = parent.width * (safe.width / screen.x);
        r.height = parent.height * (safe.height / screen.y);
    }
    // An area 1600 x 1000 gets a column 750 wide, moved right by 425 to stay centred.
    const float widest = r.height * kWidestColumn;
    if (r.width > widest) {
        r.x += (r.width - widest) * 0.5f;
        r.width = widest;
    }
    return r;
}

Rect RectTransform::ResolveIn(const Rect& parent) const {
    if (safeArea)
        return SafeAreaIn(parent);
    glm::vec2 parentOrigin{parent.x, parent.y};
    glm::vec2 parentSize{parent.width, parent.height};
    glm::vec2 lo = parentOrigin + parentSize * anchorMin;
    glm::vec2 hi = parentOrigin + parentSize * anchorMax;
    glm::vec2 size = hi - lo + sizeDelta;
    const Transform& t = transform();
    glm::vec2 offset = anchoredPosition + glm::vec2(t.localPosition());
    glm::vec2 pivotPoint = lo + (hi - lo) * pivot + offset;
    // Scaled only after the pivot point is fixed, so the box grows and shrinks around that point.
    size *= glm::vec2(t.localScale());
    glm::vec2 origin = pivotPoint - size * pivot;
    return {origin.x, origin.y, size.x, size.y};
}

Rect RectTransform::ResolveRect(glm::vec2 screenSize) const {
    return RectOf(gameObject(), screenSize);
}

Rect RectTransform::RectOf(const GameObject& object, glm::vec2 screenSize) {
    // Checked before the parent, so a canvas ends the walk even when its object sits under
    // another.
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
