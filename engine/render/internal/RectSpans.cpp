#include "engine/render/internal/RectSpans.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

// Far enough inside the edge that coverage and the outline's blend are whole, with room for the
// interpolation of the shader's coordinates.
constexpr float kMarginPixels = 1.5f;
constexpr float kSmallestInsidePixels = 64.f * 64.f;

} // namespace

bool RectSpans::Find(const DrawRect2D& rect, float pixel, Split& out) {
    if (rect.fillMethod != FillMethod::None || pixel <= 0.f)
        return false;
    const float w = rect.rect.width, h = rect.rect.height;
    const float hw = w * 0.5f, hh = h * 0.5f;
    const float outline = std::max(rect.outlineWidth, 0.f);
    float insideX = 0.f, insideY = 0.f;
    if (rect.shape == SpriteShape::Rect) {
        // Inside by the corner radius and the outline, the box's distance is at most minus that.
        float radius = std::clamp(rect.cornerRadius, 0.f, std::min(hw, hh));
        float edge = std::max(radius, outline + kMarginPixels * pixel);
        insideX = hw - edge;
        insideY = hh - edge;
    } else if (rect.shape == SpriteShape::Circle) {
        // The square inside the circle that stays clear of its rim.
        float reach = std::min(hw, hh) - outline - kMarginPixels * pixel;
        insideX = insideY = reach / std::sqrt(2.f);
    } else {
        return false;
    }
    if (insideX <= 0.f || insideY <= 0.f || (2.f * insideX / pixel) * (2.f * insideY / pixel) < kSmallestInsidePixels)
        return false;
    const glm::vec4 in{0.5f - insideX / w, 0.5f - insideY / h, 0.5f + insideX / w, 0.5f + insideY / h};
    out.inside = in;
    out.edges = {glm::vec4{0.f, 0.f, 1.f, in.y}, glm::vec4{0.f, in.w, 1.f, 1.f}, glm::vec4{0.f, in.y, in.x, in.w},
                 glm::vec4{in.z, in.y, 1.f, in.w}};
    return true;
}

bool RectSpans::CoversOpaque(const DrawRect2D& rect, float screenWidth, float screenHeight) {
    return rect.shape == SpriteShape::Rect && rect.fillMethod == FillMethod::None && rect.color.a >= 1.f &&
           rect.cornerRadius <= 0.f && rect.outlineWidth <= 0.f && rect.rect.x <= 0.f && rect.rect.y <= 0.f &&
           rect.rect.x + rect.rect.width >= screenWidth && rect.rect.y + rect.rect.height >= screenHeight;
}

} // namespace qs
