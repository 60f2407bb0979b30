#pragma once
// Owns the input devices and drives the enabled actions.
//
// The window (from SDL events) and the headless script player call the device setters at any
// time; the changes wait in a queue until Update, which the engine calls once at the start of
// every frame. Update applies them in the order they were made and, after each one, updates the
// enabled actions bound to the changed control, which fire their callbacks there and then.
// An input system must outlive the action assets built against it.

#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace qs {

class InputAction;

class InputSystem {
public:
    InputSystem();
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The current engine's system that assets are built against by default: the InputSystem of its
    // Services. It always exists: without one provided it is the engine's own default instance.
    // A borrowed system that goes away stops being current.
    static InputSystem& current();
    // The engine's own default instance.
    static std::unique_ptr<InputSystem> MakeNull();

    Mouse& mouse() { return m_mouse; }
    Touchscreen& touchscreen() { return m_touchscreen; }
    // Every device, mouse first.
    std::vector<InputDevice*> devices();
    // The control at "<Layout>/control", case-insensitive; nullptr when there is none.
    InputControl* FindControl(std::string_view path);

    // One change of a control as Update applied it.
    struct Change {
        InputControl* control;
        glm::vec2 value;
    };

    // Applies the queued changes and runs the actions. Changes queued by callbacks wait for the next call.
    void Update();
    // Held actions hear no change (the controls still take them); when let go, every enabled
    // action takes up the state of its controls as they are then, firing as for a change.
    void SetActionsHeld(bool held);
    bool actionsHeld() const { return m_actionsHeld; }
    // Number of changes waiting for Update.
    std::size_t pendingChanges() const { return m_queue.size(); }
    // Every change the last Update applied, in order, so a reader that runs once a frame sees a press
    // and its release even when both came within the frame. Valid until the next Update.
    std::span<const Change> appliedChanges() const { return m_applied; }
    // Calls of Update so far: a frame number for input, from 1 after the first Update.
    std::uint64_t updateCount() const { return m_updateCount; }

    void QueueChange(InputControl& control, glm::vec2 value);
    // Called by actions as they are enabled and disabled.
    void AddEnabledAction(InputAction& action);
    void RemoveEnabledAction(InputAction& action);

    struct FallbackTag {};
    explicit InputSystem(FallbackTag);

private:
    Mouse m_mouse;
    Touchscreen m_touchscreen;
    std::vector<Change> m_queue;
    // The changes of the last Update; the two buffers trade places, so a steady frame allocates nothing.
    std::vector<Change> m_applied;
    std::uint64_t m_updateCount = 0;
    std::uint64_t m_lastStamp = 0;
    // Actions disabled while the list is walked leave a null behind, removed after the walk.
    std::vector<InputAction*> m_enabledActions;
    int m_walking = 0;
    bool m_fallback = false;
    bool m_actionsHeld = false;
};

} // namespace qs
