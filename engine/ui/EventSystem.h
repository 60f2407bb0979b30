#pragma once
// Knows the UI object the player last clicked. The UI system owns one and makes it
// current; without a UI system, current() is the engine's default instance.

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

    struct DefaultTag {};
    explicit EventSystem(DefaultTag) {}

private:
    Ref<GameObject> m_selected;
    // The engine's list this system is on; it outlives the system. Null for the engine's default.
    std::vector<EventSystem*>* m_registry = nullptr;
};

} // namespace qs
