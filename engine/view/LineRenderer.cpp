/*
 * Stores the points of a polyline and guards access by index; nothing is drawn here, as ViewSystem
 * reads the points when it builds a frame.
 */
#include "engine/view/LineRenderer.h"

#include "engine/core/Log.h"

namespace qs {

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) {
        Log::Error("view: line position count {} is negative; using 0", count);
        count = 0;
    }
    // The cast is valid only because a negative count became 0 above; -1 would otherwise turn into
    // a huge size.
    m_positions.resize(static_cast<size_t>(count), Vector3(0.f));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("view: line position {} out of range (count {})", index, positionCount());
        return;
    }
    m_positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Error("view: line position {} out of range (count {})", index, positionCount());
        return Vector3(0.f);
    }
    return m_positions[static_cast<size_t>(index)];
}

// Replaces both the points and their count, so no SetPositionCount call is needed first.
void LineRenderer::SetPositions(const std::vector<Vector3>& positions) {
    m_positions = positions;
}

} // namespace qs
