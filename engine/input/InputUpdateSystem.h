#pragma once
// Applies the devices' queued changes once a frame, at its start, before anything reads input.
// While the engine is held the controls still change (what stands in front of the game reads
// them) but the actions hear nothing; they take up the controls as they are when it goes on.

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/input/InputSystem.h"

namespace qs {

class InputUpdateSystem : public EngineSystem {
public:
    // Without a system of its own it updates whichever input system is current at the time.
    InputUpdateSystem() = default;
    explicit InputUpdateSystem(InputSystem& input) : m_input(&input) {}

    void BeginFrame() override {
        InputSystem& input = m_input ? *m_input : InputSystem::current();
        input.SetActionsHeld(Engine::hasCurrent() && Engine::current().held());
        input.Update();
    }

private:
    InputSystem* m_input = nullptr;
};

} // namespace qs
