/*
 * Turns the object by speed times the frame's delta time, so the rate does not depend on the frame
 * rate.
 */
#include "game/shell/Rotate.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace qs {

void Rotate::DoRotate() {
    Vector3 axis = direction == Direction::X   ? Vector3(1, 0, 0)
                   : direction == Direction::Y ? Vector3(0, 1, 0)
                                               : Vector3(0, 0, 1);
    Quaternion turn = Math::Euler(axis * (speed * Time::deltaTime()));
    Transform& t = transform();
    // Multiplying on the right turns about the object's own axis, on the left about the world's.
    if (space == Space::Self)
        t.SetLocalRotation(t.localRotation() * turn);
    else
        t.SetRotation(turn * t.rotation());
}

} // namespace qs
