#pragma once
// A virtual camera: it owns the lens (the orthographic size) and, when it is the
// live one, drives the main camera's size and position every late update.

#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"

#include <optional>

namespace qs {

class VirtualCamera : public Behaviour<VirtualCamera> {
    QS_COMPONENT(VirtualCamera)
public:
    struct Lens {
        // Half the visible height in world units on the reference screen's shape; a narrower
        // screen shows more height so the same width stays in view (Screen::CameraSizeScale).
        float OrthographicSize = 15.f;
    };
    Lens m_Lens;
    // Followed on the ground plane; the camera keeps its own height.
    Ref<Transform> Follow;
    // How fast the camera catches up with its target, 0 = at once.
    float followDamping = 0.f;
    // When set, the view is kept inside this ground rectangle (x, z, width, depth in world units):
    // a view wider than the rectangle stays centred on it, a smaller one follows up to its edges.
    std::optional<Rect> confiner;

protected:
    void LateUpdate() override;

public:
    // The main camera's orthographic size on the screen as it is now.
    float ScreenSize() const;

private:
    Vector3 Confine(Vector3 goal, const class Camera& main) const;
};

} // namespace qs
