#pragma once
// A polyline through world-space points, drawn as a flat ribbon.

#include "engine/core/Engine.h"
#include "engine/view/ViewKind.h"

#include <vector>

namespace qs {

class LineRenderer : public Behaviour<LineRenderer> {
    QS_COMPONENT(LineRenderer)
public:
    LineRenderer() { SetSystemKind(static_cast<std::uint8_t>(ViewKind::LineRenderer)); }
    float width = 0.25f;
    glm::vec4 color{1.f};
    // Points are in world space; when false they are in the object's local space.
    bool useWorldSpace = true;
    // Rounds every corner and both ends with a disc as wide as the line, instead of mitred corners
    // and square ends.
    bool roundJoins = false;

    int positionCount() const { return static_cast<int>(m_positions.size()); }
    // Growing keeps the old points and adds zeros; shrinking drops from the end.
    void SetPositionCount(int count);
    // An index outside 0..positionCount()-1 logs an error and changes nothing (Get returns zero).
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& positions);
    const std::vector<Vector3>& positions() const { return m_positions; }

private:
    std::vector<Vector3> m_positions;
};

} // namespace qs
