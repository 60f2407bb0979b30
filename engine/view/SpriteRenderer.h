#pragma once
// A flat coloured sprite in the world (a shape lying on the object's local xz plane or facing the camera).

#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"

namespace qs {

class SpriteRenderer : public Behaviour<SpriteRenderer> {
    QS_COMPONENT(SpriteRenderer)
public:
    Color color{1, 1, 1, 1};
    SpriteShape shape = SpriteShape::Circle;
    // Size in world units.
    Vector2 size{1.f};
    // Lies on the ground under its object, as a decal, instead of facing the camera.
    bool onGround = true;
};

} // namespace qs
