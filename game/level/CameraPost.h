#pragma once
// Animates the level camera's zoom: in on a win or a death, out on a revive.

#include "engine/core/Engine.h"
#include "engine/view/VirtualCamera.h"

namespace qs {

class CameraPost : public Behaviour<CameraPost> {
    QS_COMPONENT(CameraPost)
public:
    // The virtual camera's half-height in world units: the whole level, and closed in on the player.
    static constexpr float kNormalSize = 15.f;
    static constexpr float kZoomedSize = 10.f;
    // Seconds of game time for the zoom in at a win and the zoom back out at a revive.
    static constexpr float kZoomInSeconds = 1.f;
    static constexpr float kZoomOutSeconds = 0.5f;

    Ref<VirtualCamera> virtualCamera;

    void ZoomCamera();
    void ReverseZoomCamera();
    // Sizes are orthographic sizes; time in seconds of game time. Always starts from oldSize.
    Routine resizeRoutine(float oldSize, float newSize, float time);

protected:
    void Awake() override;
};

} // namespace qs
