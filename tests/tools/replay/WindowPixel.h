#pragma once
// Where an object of the running game shows in a 540 x 960 window, for tests that inject mouse events.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/view/Camera.h"

#include <glm/vec2.hpp>

namespace qs::test {

// Window pixels, y from the top, of a point a metre above the named object; -1, -1 when there is
// no such object or no camera.
inline glm::ivec2 WindowPixelOf(const char* object) {
    GameObject* o = Engine::current().Find(object);
    Camera* camera = Camera::main();
    if (!o || !camera)
        return {-1, -1};
    const Vector3 p = camera->WorldToScreenPoint(o->transform().position() + Vector3(0.f, 1.f, 0.f));
    const glm::vec2 scale = Screen::size() / Screen::kReferenceSize;
    return {int(p.x / scale.x), int(Screen::kReferenceSize.y - 1.f - p.y / scale.y)};
}

} // namespace qs::test
