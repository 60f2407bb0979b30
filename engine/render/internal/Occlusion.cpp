#include "engine/render/internal/Occlusion.h"

#include "engine/render/CameraMath.h"

#include <glm/vec4.hpp>

#include <algorithm>
#include <variant>

namespace qs {

namespace {

// A rectangle drawn in one solid colour over every pixel inside it, apart from its rounded corners
// and the half pixel its edge is smoothed over.
bool IsSolid(const DrawRect2D& rect) {
    return rect.shape == SpriteShape::Rect && rect.fillMethod == FillMethod::None && rect.color.a >= 1.f &&
           (rect.outlineWidth <= 0.f || rect.outlineColor.a >= 1.f) && rect.rect.width > 0.f &&
           rect.rect.height > 0.f;
}

// The smallest panel worth testing against, in pixels a side.
constexpr float kSmallestPanelPixels = 48.f;

} // namespace

void Occlusion::Build(const RenderFrame& frame, glm::vec2 screen, const glm::mat4& viewProj,
                      const Rect& viewport, float pixelsPerUnit) {
    m_panels.clear();
    m_viewProj = viewProj;
    m_viewport = viewport;
    m_pixelsPerUnit = pixelsPerUnit;
    if (!(pixelsPerUnit > 0.f)) {
        return;
    }
    const float scale = CameraMath::CanvasScale(screen, frame.canvas);
    for (const DrawUi& item : frame.ui) {
        const auto* rect = std::get_if<DrawRect2D>(&item);
        if (!rect || !IsSolid(*rect)) {
            continue;
        }
        // The corners are rounded inside their radius, and edges are smoothed over a pixel.
        float inset =
            std::clamp(rect->cornerRadius, 0.f, 0.5f * std::min(rect->rect.width, rect->rect.height)) *
                scale +
            1.f;
        Rect inner{rect->rect.x * scale + inset, rect->rect.y * scale + inset,
                   rect->rect.width * scale - 2.f * inset, rect->rect.height * scale - 2.f * inset};
        if (inner.width >= kSmallestPanelPixels && inner.height >= kSmallestPanelPixels) {
            m_panels.push_back(inner);
        }
    }
}

bool Occlusion::Hides(glm::vec3 center, float radius) const {
    if (!(m_pixelsPerUnit > 0.f)) {
        return false;
    }
    glm::vec4 clip = m_viewProj * glm::vec4(center, 1.f);
    if (!(clip.w > 0.f)) {
        return false;
    }
    float x = m_viewport.x + (clip.x / clip.w + 1.f) * 0.5f * m_viewport.width;
    float y = m_viewport.y + (clip.y / clip.w + 1.f) * 0.5f * m_viewport.height;
    // A pixel and a half more all round: the rasteriser's coverage and any rounding on the way.
    float r = radius * m_pixelsPerUnit + 1.5f;
    if (x + r <= m_viewport.x || x - r >= m_viewport.x + m_viewport.width || y + r <= m_viewport.y ||
        y - r >= m_viewport.y + m_viewport.height) {
        return true;
    }
    for (const Rect& panel : m_panels) {
        if (x - r >= panel.x && x + r <= panel.x + panel.width && y - r >= panel.y &&
            y + r <= panel.y + panel.height) {
            return true;
        }
    }
    return false;
}

} // namespace qs
