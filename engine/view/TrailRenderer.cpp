/*
 * Records a moving object's recent positions, dropping expired ones from the front, which works
 * because the points stay in time order.
 */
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
    size_t aged = 0;
    while (aged < m_points.size() && now - m_points[aged].time > time)
        ++aged;
    m_points.erase(m_points.begin(), m_points.begin() + static_cast<std::ptrdiff_t>(aged));
    if (!emitting) {
        m_wasEmitting = false;
        return;
    }
    if (!m_wasEmitting) {
        m_points.clear();
        m_wasEmitting = true;
    }
    Vector3 position = transform().position();
    // While the object stays close to the newest point, that point's time is refreshed instead, so
    // it does not expire under a resting object.
    if (m_points.empty() || glm::distance(m_points.back().position, position) >= minVertexDistance)
        m_points.push_back({position, now});
    else
        m_points.back().time = now;
}

} // namespace qs
