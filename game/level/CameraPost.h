#pragma once
// Animates the level camera's zoom: in on a win or a death, out on a revive.

#include "engine/core/Engine.h"
#include "engine/view/VirtualCamera.h"

namespace qs {

class CameraPost : public Behaviour<CameraPost> {
    QS_COMPONENT(CameraPost)
public:
    Ref<VirtualCamera> virtualCamera;

    void ZoomCamera();
    void ReverseZoomCamera();
    // Sizes are orthographic sizes; time in seconds of game time. Always starts from oldSize.
    Routine resizeRoutine(float oldSize, float newSize, float time);

protected:
    void Awake() override;
};

} // namespace qs
