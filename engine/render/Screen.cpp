/*
 * Answers questions about the game screen by reading size, insets and density from the current
 * Services on each call, so nothing is cached here and a change shows in the next call. Setters
 * drop or clamp bad values before passing them on. Point conversions share one uniform fit scale
 * and pivot on the screen centres.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace qs {

namespace {

// The smaller ratio wins, so the whole reference fits. The reference sides are divisors and are
// not checked here; callers must pass positive ones.
float FitScale(glm::vec2 screen, glm::vec2 reference) {
    if (screen.x <= 0.f || screen.y <= 0.f)
        return 1.f;
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

// A pair of insets scaled down together so that they leave at least half of the side.
void Limit(float& a, float& b, float side) {
    float total = a + b;
    if (total > side * 0.5f && total > 0.f) {
        float k = side * 0.5f / total;
        a *= k;
        b *= k;
    }
}

} // namespace

glm::vec2 Screen::size() {
    return Services::Current().screenSize();
}

void Screen::SetSize(glm::vec2 size) {
    if (size.x > 0.f && size.y > 0.f)
        Services::Current().SetScreenSize(size);
}

ScreenInsets Screen::insets() {
    glm::vec4 i = Services::Current().screenInsets();
    return {i.x, i.y, i.z, i.w};
}

void Screen::SetInsets(ScreenInsets insets) {
    // The order top, bottom, left, right must match how insets() unpacks x, y, z, w.
    Services::Current().SetScreenInsets(glm::max(
        glm::vec4(insets.top, insets.bottom, insets.left, insets.right), glm::vec4(0.f)));
}

Rect Screen::SafeRect() {
    glm::vec2 s = size();
    ScreenInsets i = insets();
    // Insets of 600 and 200 on a side of 1000 exceed 500, so both are scaled by 0.625 to 375 and
    // 125.
    Limit(i.top, i.bottom, s.y);
    Limit(i.left, i.right, s.x);
    return {i.left, i.bottom, s.x - i.left - i.right, s.y - i.top - i.bottom};
}

float Screen::dpi() {
    return Services::Current().screenDpi();
}

void Screen::SetDpi(float dpi) {
    if (dpi > 0.f)
        Services::Current().SetScreenDpi(dpi);
}

float Screen::DpToPixels(float dp) {
    return dp * dpi() / kDpPerInch;
}

bool Screen::Contains(glm::vec2 point) {
    glm::vec2 s = size();
    return point.x >= 0.f && point.y >= 0.f && point.x < s.x && point.y < s.y;
}

float Screen::ReferenceScale() {
    return FitScale(size(), kReferenceSize);
}

glm::vec2 Screen::FromReference(glm::vec2 point) {
    return FromScreenOfSize(point, kReferenceSize);
}

glm::vec2 Screen::ToScreenOfSize(glm::vec2 point, glm::vec2 to) {
    glm::vec2 s = size();
    if (to == s || to.x <= 0.f || to.y <= 0.f)
        return point;
    // The same shape maps by the plain ratio, so a point of the other screen comes back to the bit.
    if (s.x * to.y == s.y * to.x)
        return point * (to / s);
    // Pixels of this screen per pixel of the other, hence the division; FromScreenOfSize
    // multiplies by the same factor.
    float k = FitScale(s, to);
    return to * 0.5f + (point - s * 0.5f) / k;
}

glm::vec2 Screen::FromScreenOfSize(glm::vec2 point, glm::vec2 from) {
    glm::vec2 s = size();
    if (from == s || from.x <= 0.f || from.y <= 0.f)
        return point;
    if (s.x * from.y == s.y * from.x)
        return point * (s / from);
    // From 540x960 to 1080x2400 the factor is min(2, 2.5) = 2, so (270, 0) lands on (540, 240).
    float k = FitScale(s, from);
    return s * 0.5f + (point - from * 0.5f) * k;
}

float Screen::CameraSizeScale() {
    glm::vec2 s = size();
    if (s.x <= 0.f || s.y <= 0.f)
        return 1.f;
    float reference = kReferenceSize.x / kReferenceSize.y;
    // At 1080x2400 the shape is 0.45 against 0.5625, which gives 1.25.
    return std::max(1.f, reference / (s.x / s.y));
}

} // namespace qs
