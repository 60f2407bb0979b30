#pragma once
// Knows the UI object the player last clicked. The UI system owns one and makes it
// current; without a UI system, current() is a default instance.

#include "engine/core/GameObject.h"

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

private:
    struct DefaultTag {};
    explicit EventSystem(DefaultTag) {}

    Ref<GameObject> m_selected;
    bool m_registered = false;
};

} // namespace qs
