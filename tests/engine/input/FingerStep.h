#pragma once
// A step of a finger on the touch screen, for the tests that play a gesture as a table of steps.

#include "engine/input/Touchscreen.h"

#include <cstdint>

namespace qs::test {

struct FingerStep {
    enum Kind { Down, Move, Up, Cancel } kind;
    int64_t finger;
    glm::vec2 at{0.f};

    void ApplyTo(Touchscreen& touch) const {
        switch (kind) {
        case Down:
            touch.FingerDown(finger, at);
            break;
        case Move:
            touch.FingerMove(finger, at);
            break;
        case Up:
            touch.FingerUp(finger, at);
            break;
        case Cancel:
            touch.CancelFingers();
            break;
        }
    }
};

} // namespace qs::test
