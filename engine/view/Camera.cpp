#include "engine/view/Camera.h"

#include "engine/core/EngineLocal.h"

#include <vector>

namespace qs {

glm::vec2 Camera::screenSize() {
    return Services::Current().screenSize();
}
void Camera::SetScreenSize(glm::vec2 size) {
    Services::Current().SetScreenSize(size);
}

// Every camera in creation order; main() is asked every frame, so it looks here instead of walking
// every object. A camera counts from the moment it is on its object: scene builders frame it before
// its Awake has run.
// Each engine keeps its own list.
namespace {
struct CameraList {
    std::vector<Camera*> cameras;
};
EngineLocal<CameraList> s_cameras;
} // namespace

void Camera::OnAttach() {
    m_list = &s_cameras.in(gameObject().engine().services()).cameras;
    m_list->push_back(this);
}

Camera::~Camera() {
    if (m_list)
        std::erase(*m_list, this);
}

Camera* Camera::main() {
    if (!Engine::hasCurrent())
        return nullptr;
    Camera* first = nullptr;
    for (Camera* c : s_cameras->cameras) {
        if (!c->isActiveAndEnabled())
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
    auto r = CameraMath::ScreenPointToRay(data(), glm::vec2(screenPoint), screenSize());
    return Ray{r.origin, r.direction};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return CameraMath::WorldToScreenPoint(data(), world, screenSize());
}

} // namespace qs
