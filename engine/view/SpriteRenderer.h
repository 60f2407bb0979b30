#pragma once
// A flat coloured sprite in the world. Its face is the object's local xy plane; on the ground
// (pitched 90 degrees by its object) it is drawn as a decal, otherwise it faces the camera.

#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"
#include "engine/view/ViewKind.h"

#include <optional>

namespace qs {

class SpriteRenderer : public Behaviour<SpriteRenderer> {
    QS_COMPONENT(SpriteRenderer)
    QS_REUSABLE(SpriteRenderer)
public:
    SpriteRenderer() { SetSystemKind(static_cast<std::uint8_t>(ViewKind::SpriteRenderer)); }
    Color color{1, 1, 1, 1};
    SpriteShape shape = SpriteShape::Circle;
    // Size in world units.
    Vector2 size{1.f};
    // Lies on the ground under its object, as a decal, instead of facing the camera.
    bool onGround = true;
    // When set, drawn as this ground decal (a blood splat, an arrow) over `size` instead of the shape.
    std::optional<DecalShape> decal;
    // Varies a splat's droplets; 0 picks one from the position.
    float decalSeed = 0.f;
};

} // namespace qs
