#include "engine/view/Camera.h"

#include <vector>

namespace qs {

static glm::vec2 s_screenSize{540.f, 960.f};

glm::vec2 Camera::screenSize() {
    return s_screenSize;
}
void Camera::SetScreenSize(glm::vec2 size) {
    s_screenSize = size;
}

// Every camera in creation order; main() is asked every frame, so it looks here instead of walking
// every object. A camera counts from the moment it is on its object: scene builders frame it before
// its Awake has run.
static std::vector<Camera*>& LiveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

void Camera::OnAttach() {
    LiveCameras().push_back(this);
}

Camera::~Camera() {
    std::erase(LiveCameras(), this);
}

Camera* Camera::main() {
    if (!Engine::hasCurrent())
        return nullptr;
    const Engine* engine = &Engine::current();
    Camera* first = nullptr;
    for (Camera* c : LiveCameras()) {
        if (!c->isActiveAndEnabled() || &c->gameObject().engine() != engine)
            continue;
        if (c->gameObject().CompareTag("MainCamera"))
            return c;
        if (!first)
            first = c;
    }
    return first;
}

CameraData Camera::data() const {
    CameraData d;
    d.position = transform().position();
    d.rotation = transform().rotation();
    d.orthographicSize = orthographicSize;
    d.nearClip = nearClipPlane;
    d.farClip = farClipPlane;
    d.viewport = m_rect;
    d.clearColor = backgroundColor;
    d.shakeOffset = shakeOffset;
    return d;
}

Ray Camera::ScreenPointToRay(Vector3 screenPoint) const {
    auto r = CameraMath::ScreenPointToRay(data(), glm::vec2(screenPoint), s_screenSize);
    return Ray{r.origin, r.direction};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return CameraMath::WorldToScreenPoint(data(), world, s_screenSize);
}

} // namespace qs
