/*
 * Copies a list of corner points into a line renderer found at Awake; without that renderer, both
 * drawing calls do nothing.
 */
#include "game/player/LineRendererSmooth.h"

#include "engine/core/Log.h"

namespace qs {

void LineRendererSmooth::Awake() {
    lineRenderer = GetComponent<LineRenderer>();
    if (!lineRenderer)
        Log::Error("path line: no line renderer on '{}'", gameObject().name());
}

void LineRendererSmooth::SetLineRenderer(const std::vector<Vector3>& positions) {
    LineRenderer* line = lineRenderer.get();
    if (!line)
        return;
    // Setting the count first drops leftovers from a longer path: after five corners, a path of
    // three leaves three points.
    line->SetPositionCount(static_cast<int>(positions.size()));
    for (size_t i = 0; i < positions.size(); ++i)
        line->SetPosition(static_cast<int>(i), positions[i]);
}

void LineRendererSmooth::DisableLineRenderer() {
    if (LineRenderer* line = lineRenderer.get())
        line->SetPositionCount(0);
}

} // namespace qs
