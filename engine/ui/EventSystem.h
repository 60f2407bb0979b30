#pragma once
// Knows the UI object the player last clicked, and whether the pointer's latest press went to
// the UI. The UI system owns one and makes it current; without a UI system, current() is the
// engine's default instance, which never takes a press.

#include "engine/core/GameObject.h"

#include <vector>

namespace qs {

class EventSystem {
public:
    EventSystem();
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem& current();

    // The last clicked object, or nullptr when none or it no longer exists.
    GameObject* currentSelectedGameObject() const { return m_selected.get(); }
    void SetSelectedGameObject(GameObject* object) { m_selected = object; }

    // True when the pointer's latest press went down on something of the UI that takes the
    // pointer (a widget, or a panel or label that swallows it), so whatever else reads the pointer
    // leaves that press alone. It stays so until the next press goes down: for as long as the press
    // is held, and after a press and release within one frame that a reader only sees afterwards.
    bool pressTaken() const { return m_pressTaken; }
    void SetPressTaken(bool taken) { m_pressTaken = taken; }

    struct DefaultTag {};
    explicit EventSystem(DefaultTag) {}

private:
    Ref<GameObject> m_selected;
    bool m_pressTaken = false;
    // The engine's list this system is on; it outlives the system. Null for the engine's default.
    std::vector<EventSystem*>* m_registry = nullptr;
};

} // namespace qs
