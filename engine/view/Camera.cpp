#include "engine/view/Camera.h"

namespace qs {

static glm::vec2 s_screenSize{540.f, 960.f};

glm::vec2 Camera::screenSize() {
    return s_screenSize;
}
void Camera::SetScreenSize(glm::vec2 size) {
    s_screenSize = size;
}

Camera* Camera::main() {
    if (!Engine::hasCurrent())
        return nullptr;
    Camera* first = nullptr;
    for (auto& o : Engine::current().objects()) {
        if (!o || !o->activeInHierarchy())
            continue;
        if (auto* c = o->GetComponent<Camera>(); c && c->enabled()) {
            if (o->CompareTag("MainCamera"))
                return c;
            if (!first)
                first = c;
        }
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
