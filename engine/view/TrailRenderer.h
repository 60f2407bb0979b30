#pragma once
// A fading streak behind a moving object: it records the object's positions over `time` seconds.

#include "engine/core/Engine.h"
#include "engine/view/ViewKind.h"

#include <vector>

namespace qs {

class TrailRenderer : public Behaviour<TrailRenderer> {
    QS_COMPONENT(TrailRenderer)
    QS_REUSABLE(TrailRenderer)
public:
    TrailRenderer() { SetSystemKind(static_cast<std::uint8_t>(ViewKind::TrailRenderer)); }
    float time = 0.25f;
    float width = 0.15f;
    glm::vec4 color{1.f, 0.9f, 0.5f, 1.f};
    // While false no points are recorded; switching it back on starts from the current position.
    bool emitting = true;
    // A new point is recorded once the object has moved this far from the last one, world units.
    float minVertexDistance = 0.05f;

    void Clear() { m_points.clear(); }
    struct Point {
        Vector3 position;
        float time;
    };
    // Oldest first.
    const std::vector<Point>& points() const { return m_points; }

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    // A vector rather than a queue: its storage is kept as points come and go.
    std::vector<Point> m_points;
    bool m_wasEmitting = true;
};

} // namespace qs
