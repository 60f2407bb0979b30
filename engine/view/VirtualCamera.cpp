/*
 * Sets the main camera's size each late update, then moves it over the followed target, if there
 * is one. The goal is confined before damping is applied, so the camera eases towards a point that
 * is already allowed.
 */
#include "engine/view/VirtualCamera.h"

#include "engine/render/Screen.h"
#include "engine/view/Camera.h"

#include <algorithm>
#include <cmath>

namespace qs {

void VirtualCamera::LateUpdate() {
    Camera* main = Camera::main();
    if (!main)
        return;
    main->orthographicSize = ScreenSize();
    if (Transform* target = Follow.get()) {
        Vector3 camPos = main->transform().position();
        Vector3 goal{target->position().x, camPos.y, target->position().z};
        if (confiner)
            goal = Confine(goal, *main);
        // The exponential makes easing independent of frame rate: a step as long as followDamping
        // covers about 63% of the remaining distance.
        float t = followDamping > 0.f ? 1.f - std::exp(-Time::deltaTime() / followDamping) : 1.f;
        main->transform().SetPosition(camPos + (goal - camPos) * t);
    }
}

float VirtualCamera::ScreenSize() const {
    return m_Lens.OrthographicSize * Screen::CameraSizeScale();
}

Vector3 VirtualCamera::Confine(Vector3 goal, const Camera& main) const {
    Rect viewport = CameraMath::ViewportPixels(main.data(), Camera::screenSize());
    float aspect = viewport.height > 0.f ? viewport.width / viewport.height : 1.f;
    float halfDepth = ScreenSize();
    float halfWidth = halfDepth * aspect;
    auto clampAxis = [](float value, float lo, float hi, float half) {
        float min = lo + half, max = hi - half;
        // std::clamp needs min <= max. For edges 0 and 10, a half size of 6 gives 6 > 4, so the
        // centre 5 is used; a half size of 3 clamps to 3..7.
        return min > max ? (lo + hi) * 0.5f : std::clamp(value, min, max);
    };
    const Rect& r = *confiner;
    goal.x = clampAxis(goal.x, r.x, r.x + r.width, halfWidth);
    // The rectangle's y and height run along world z.
    goal.z = clampAxis(goal.z, r.y, r.y + r.height, halfDepth);
    return goal;
}

} // namespace qs
