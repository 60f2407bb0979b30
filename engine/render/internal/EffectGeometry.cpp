/*
 * Turns strokes, sprites and decals into indexed triangles, appended to one pair of vectors until
 * Clear. Indices count from the start of the whole vertex list, so different shapes can follow one
 * another and share a draw. The two ribbon methods first filter their points into m_scratch, which
 * the next ribbon overwrites.
 */
#include "engine/render/internal/EffectGeometry.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

// Sharper bends than this are bevelled so a miter does not shoot out of the ribbon.
constexpr float kMaxMiter = 2.5f;

} // namespace

void EffectGeometry::Clear() {
    m_vertices.clear();
    m_indices.clear();
}

// Corners go round the edge, as the two triangles share the diagonal from a to c. With four
// vertices already present the indices are 4, 5, 6 and 4, 6, 7.
void EffectGeometry::AddQuad(const EffectVertex& a, const EffectVertex& b, const EffectVertex& c,
                             const EffectVertex& d) {
    auto first = static_cast<uint32_t>(m_vertices.size());
    m_vertices.insert(m_vertices.end(), {a, b, c, d});
    m_indices.insert(m_indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

bool EffectGeometry::AddRibbon(const std::vector<glm::vec3>& points, float width, glm::vec4 color, bool fade,
                               glm::vec3 viewDir) {
    m_scratch.clear();
    for (const glm::vec3& p : points) {
        // Near-duplicates are dropped because normalising a zero-length segment would give NaN.
        // The distance is taken from the last point kept, so many tiny steps still add up to a new
        // point.
        if (m_scratch.empty() || glm::distance(m_scratch.back(), p) > 1e-4f) {
            m_scratch.push_back(p);
        }
    }
    size_t n = m_scratch.size();
    if (n < 2 || width <= 0.f) {
        return false;
    }
    auto sideOf = [&](glm::vec3 direction) {
        glm::vec3 side = glm::cross(direction, viewDir);
        float length = glm::length(side);
        // A segment running along the view direction has no side to speak of; the x axis stands in
        // and avoids dividing by zero.
        return length > 1e-6f ? side / length : glm::vec3(1.f, 0.f, 0.f);
    };
    auto first = static_cast<uint32_t>(m_vertices.size());
    for (size_t i = 0; i < n; ++i) {
        glm::vec3 before = i > 0 ? glm::normalize(m_scratch[i] - m_scratch[i - 1]) : glm::vec3(0.f);
        glm::vec3 after = i + 1 < n ? glm::normalize(m_scratch[i + 1] - m_scratch[i]) : glm::vec3(0.f);
        glm::vec3 segmentSide = sideOf(i > 0 ? before : after);
        glm::vec3 side = sideOf(i == 0 ? after : i + 1 == n ? before : before + after);
        // At a joint the side is square to the averaged direction, so it must be longer to keep
        // the band's width. A 90 degree bend in the view plane has a dot of 0.707 and a scale of
        // 1.41; a 150 degree one would need 3.86 and is held to 2.5.
        float scale = 1.f / std::max(glm::dot(side, segmentSide), 1.f / kMaxMiter);
        // Runs by point index, not distance: five points give 0, 0.25, 0.5, 0.75 and 1. The check
        // for two points above keeps the divisor from being 0.
        float t = fade ? static_cast<float>(i) / static_cast<float>(n - 1) : 1.f;
        glm::vec4 c = color;
        c.a *= t;
        glm::vec3 offset = side * (width * 0.5f * scale * (fade ? t : 1.f));
        m_vertices.push_back({m_scratch[i] - offset, {0.f, -1.f}, c, {0.f, 0.f}});
        m_vertices.push_back({m_scratch[i] + offset, {0.f, 1.f}, c, {0.f, 0.f}});
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
        // Point i owns vertices 2i and 2i + 1, and neighbouring segments share them: three points
        // make 6 vertices and 12 indices.
        uint32_t a = first + 2 * i;
        m_indices.insert(m_indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
    return true;
}

bool EffectGeometry::AddRoundRibbon(const std::vector<glm::vec3>& points, float width, glm::vec4 color,
                                    glm::vec3 viewDir, glm::vec3 right, glm::vec3 up) {
    m_scratch.clear();
    for (const glm::vec3& p : points) {
        if (m_scratch.empty() || glm::distance(m_scratch.back(), p) > 1e-4f) {
            m_scratch.push_back(p);
        }
    }
    if (m_scratch.size() < 2 || width <= 0.f) {
        return false;
    }
    const glm::vec2 band{static_cast<float>(EffectKind::Ribbon), 0.f};
    for (size_t i = 0; i + 1 < m_scratch.size(); ++i) {
        glm::vec3 a = m_scratch[i], b = m_scratch[i + 1];
        glm::vec3 side = glm::cross(b - a, viewDir);
        float length = glm::length(side);
        // Dividing by the length and scaling to half the width in one go. Bands have square ends
        // and share no vertices, so no miter is needed.
        side = length > 1e-6f ? side * (width * 0.5f / length) : glm::vec3(width * 0.5f, 0.f, 0.f);
        AddQuad({a - side, {0.f, -1.f}, color, band}, {a + side, {0.f, 1.f}, color, band},
                {b + side, {0.f, 1.f}, color, band}, {b - side, {0.f, -1.f}, color, band});
    }
    // The discs close the wedge a bend leaves open on its outer side and round both ends.
    const float disc = static_cast<float>(EffectKind::Sprite) + static_cast<float>(SpriteShape::Circle);
    for (const glm::vec3& p : m_scratch) {
        AddBillboard(p, glm::vec2(width), 0.f, right, up, color, disc);
    }
    return true;
}

void EffectGeometry::AddBillboard(glm::vec3 center, glm::vec2 size, float rotationDegrees, glm::vec3 right,
                                  glm::vec3 up, glm::vec4 color, float kind) {
    float angle = glm::radians(rotationDegrees);
    float c = std::cos(angle), s = std::sin(angle);
    // The axes turn but the uv corners stay with their vertices, so the pattern turns along. At 90
    // degrees r points along up and u against right.
    glm::vec3 r = (right * c + up * s) * (size.x * 0.5f);
    glm::vec3 u = (up * c - right * s) * (size.y * 0.5f);
    glm::vec2 params{kind, 0.f};
    AddQuad({center - r - u, {-1.f, -1.f}, color, params}, {center - r + u, {-1.f, 1.f}, color, params},
            {center + r + u, {1.f, 1.f}, color, params}, {center + r - u, {1.f, -1.f}, color, params});
}

void EffectGeometry::AddDecal(const DrawDecal& decal) {
    // With w at 1 the model's translation applies, and its scale sets the size: a scale of 3 gives
    // a quad 3 units wide.
    auto at = [&](float x, float z) { return glm::vec3(decal.model * glm::vec4(x, 0.f, z, 1.f)); };
    glm::vec2 params{static_cast<float>(EffectKind::Decal) + static_cast<float>(decal.shape), decal.seed};
    AddQuad({at(-0.5f, -0.5f), {-1.f, -1.f}, decal.color, params}, {at(-0.5f, 0.5f), {-1.f, 1.f}, decal.color, params},
            {at(0.5f, 0.5f), {1.f, 1.f}, decal.color, params}, {at(0.5f, -0.5f), {1.f, -1.f}, decal.color, params});
}

} // namespace qs
