#include "engine/render/internal/RadialSpan.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace qs {

glm::vec4 RadialSpan::Shown(const DrawRect2D& rect, float pixel) {
    const glm::vec4 whole{0.f, 0.f, 1.f, 1.f};
    float from = std::clamp(rect.fillStart, 0.f, 1.f), to = std::clamp(rect.fillAmount, 0.f, 1.f);
    if (rect.fillMethod != FillMethod::Radial360 || (from <= 0.f && to >= 1.f)) {
        return whole;
    }
    // In canvas units from the middle, y up, as the shader measures the turn.
    glm::vec2 half(rect.rect.width * 0.5f, rect.rect.height * 0.5f);
    glm::vec2 low(0.f), high(0.f);
    auto add = [&](glm::vec2 p) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    };
    // Where the ray at a turn leaves the rectangle.
    auto edge = [&](float turn) {
        glm::vec2 d(std::sin(turn * 6.2831853f), std::cos(turn * 6.2831853f));
        float reach = std::min(std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e30f,
                               std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e30f);
        add(d * reach);
    };
    edge(from);
    edge(to);
    // The corners the wedge sweeps past, at the turns the diagonals point to.
    const glm::vec2 corners[] = {{half.x, half.y}, {half.x, -half.y}, {-half.x, -half.y}, {-half.x, half.y}};
    for (const glm::vec2& corner : corners) {
        float turn = std::atan2(corner.x, corner.y) / 6.2831853f;
        turn = turn < 0.f ? turn + 1.f : turn;
        if (turn >= from && turn <= to) {
            add(corner);
        }
    }
    glm::vec2 pad(2.f * pixel);
    low = glm::max(low - pad, -half);
    high = glm::min(high + pad, half);
    glm::vec2 size(rect.rect.width, rect.rect.height);
    glm::vec2 lower = (low + half) / size, upper = (high + half) / size;
    return {lower.x, lower.y, upper.x, upper.y};
}

} // namespace qs
