#pragma once
// Spins its object continuously about one axis, in game time.

#include "engine/core/Engine.h"

namespace qs {

class Rotate : public Behaviour<Rotate> {
    QS_COMPONENT(Rotate)
public:
    enum class Direction { X = 0, Y = 1, Z = 2 };
    // The frame the axis is taken in: the object's own axes or the world's.
    enum class Space { Self, World };

    // Degrees per second; negative spins the other way.
    float speed = 1.f;
    Direction direction = Direction::Z;
    Space space = Space::Self;

    void DoRotate();

protected:
    void Update() override { DoRotate(); }
};

} // namespace qs
