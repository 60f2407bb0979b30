#include "engine/view/VirtualCamera.h"

#include "engine/view/Camera.h"

#include <cmath>

namespace qs {

void VirtualCamera::LateUpdate() {
    Camera* main = Camera::main();
    if (!main)
        return;
    main->orthographicSize = m_Lens.OrthographicSize;
    if (Transform* target = Follow.get()) {
        Vector3 camPos = main->transform().position();
        Vector3 goal{target->position().x, camPos.y, target->position().z};
        float t = followDamping > 0.f ? 1.f - std::exp(-Time::deltaTime() / followDamping) : 1.f;
        main->transform().SetPosition(camPos + (goal - camPos) * t);
    }
}

} // namespace qs
