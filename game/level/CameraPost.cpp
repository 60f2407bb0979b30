#include "game/level/CameraPost.h"

#include "engine/core/Math.h"

namespace qs {

void CameraPost::Awake() {
    virtualCamera = GetComponent<VirtualCamera>();
}

void CameraPost::ZoomCamera() {
    StartCoroutine(resizeRoutine(kNormalSize, kZoomedSize, kZoomInSeconds));
}

void CameraPost::ReverseZoomCamera() {
    StartCoroutine(resizeRoutine(kZoomedSize, kNormalSize, kZoomOutSeconds));
}

Routine CameraPost::resizeRoutine(float oldSize, float newSize, float time) {
    float elapsed = 0.f;
    for (;;) {
        if (elapsed > time)
            co_return;
        elapsed += Time::deltaTime();
        // A zero-length zoom lands on the new size at once instead of dividing by zero.
        float t = time > 0.f ? Math::Clamp01(elapsed / time) : 1.f;
        if (VirtualCamera* cam = virtualCamera.get())
            cam->m_Lens.OrthographicSize = oldSize + (newSize - oldSize) * t;
        co_await NextFrame();
    }
}

} // namespace qs
