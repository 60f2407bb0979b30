#pragma once
// Applies the devices' queued changes once a frame, at its start, before anything reads input.

#include "engine/core/EngineSystem.h"
#include "engine/input/InputSystem.h"

namespace qs {

class InputUpdateSystem : public EngineSystem {
public:
    // Without a system of its own it updates whichever input system is current at the time.
    InputUpdateSystem() = default;
    explicit InputUpdateSystem(InputSystem& input) : m_input(&input) {}

    void BeginFrame() override { (m_input ? *m_input : InputSystem::current()).Update(); }

private:
    InputSystem* m_input = nullptr;
};

} // namespace qs
