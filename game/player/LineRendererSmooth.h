#pragma once
// Draws the player's current navigation path as a polyline through its corners.

#include "engine/core/Engine.h"
#include "engine/view/LineRenderer.h"

#include <vector>

namespace qs {

class LineRendererSmooth : public Behaviour<LineRendererSmooth> {
    QS_COMPONENT(LineRendererSmooth)
public:
    Ref<LineRenderer> lineRenderer;

    // Draws the line exactly through `positions`, world points in order.
    void SetLineRenderer(const std::vector<Vector3>& positions);
    // Leaves the renderer enabled with no points, so nothing is drawn.
    void DisableLineRenderer();

protected:
    void Awake() override;
};

} // namespace qs
