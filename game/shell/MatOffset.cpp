#include "game/shell/MatOffset.h"

#include "engine/core/Time.h"

namespace qs {

void MatOffset::Update() {
    // The offset is never wrapped: it keeps growing in the negative direction.
    if (MeshRenderer* renderer = mat.get())
        renderer->material.mainTextureOffset.x -= speed * Time::deltaTime();
}

} // namespace qs
