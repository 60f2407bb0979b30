/*
 * Keeps handlers in the order they were added and calls them in that order.
 */
#include "engine/input/InputActionEvent.h"

#include <algorithm>

namespace qs {

int InputActionEvent::Add(Handler handler, const void* key) {
    // Counting up before use makes the first handle 1; handles are not reused after a removal.
    m_handlers.push_back({++m_lastHandle, key, std::move(handler)});
    return m_lastHandle;
}

bool InputActionEvent::Remove(int handle) {
    auto it = std::find_if(m_handlers.begin(), m_handlers.end(),
                           [&](const Entry& e) { return e.handle == handle; });
    if (it == m_handlers.end())
        return false;
    m_handlers.erase(it);
    return true;
}

bool InputActionEvent::RemoveByKey(const void* key) {
    auto it =
        std::find_if(m_handlers.rbegin(), m_handlers.rend(), [&](const Entry& e) { return e.key == key; });
    if (it == m_handlers.rend())
        return false;
    // base() of a reverse iterator points one past its element, so a match at index 1 needs next()
    // first to erase index 1, not 2.
    m_handlers.erase(std::next(it).base());
    return true;
}

void InputActionEvent::Invoke(const InputActionCallbackContext& context) const {
    if (m_handlers.empty())
        return;
    // Walking a copy lets a handler add or remove handlers without invalidating the loop; one
    // removed meanwhile is still called this time.
    std::vector<Entry> handlers = m_handlers;
    for (const Entry& entry : handlers)
        entry.handler(context);
}

} // namespace qs
