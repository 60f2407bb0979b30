#include "engine/view/TrailRenderer.h"

#include <glm/geometric.hpp>

namespace qs {

void TrailRenderer::OnEnable() {
    // A pooled object re-enabled somewhere else must not streak from where it was.
    m_points.clear();
    m_wasEmitting = emitting;
}

void TrailRenderer::LateUpdate() {
    float now = Time::time();
    while (!m_points.empty() && now - m_points.front().time > time)
        m_points.pop_front();
    if (!emitting) {
        m_wasEmitting = false;
        return;
    }
    if (!m_wasEmitting) {
        m_points.clear();
        m_wasEmitting = true;
    }
    Vector3 position = transform().position();
    if (m_points.empty() || glm::distance(m_points.back().position, position) >= minVertexDistance)
        m_points.push_back({position, now});
    else
        m_points.back().time = now;
}

} // namespace qs
