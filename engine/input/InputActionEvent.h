#pragma once
// The handlers of one action event (started, performed or canceled).
// A handler may carry a key, so that its owner can remove it without keeping a handle.

#include <functional>
#include <vector>

namespace qs {

class InputActionCallbackContext;

class InputActionEvent {
public:
    using Handler = std::function<void(const InputActionCallbackContext&)>;

    // Returns a handle for Remove(int), never 0.
    int Add(Handler handler, const void* key = nullptr);
    // Returns false when the handle is not registered.
    bool Remove(int handle);
    // Removes the most recently added handler with `key`; false when there is none.
    bool RemoveByKey(const void* key);
    void Clear() { m_handlers.clear(); }
    std::size_t size() const { return m_handlers.size(); }

    // Handlers added or removed by a handler take effect from the next Invoke.
    void Invoke(const InputActionCallbackContext& context) const;

private:
    struct Entry {
        int handle;
        const void* key;
        Handler handler;
    };
    std::vector<Entry> m_handlers;
    int m_lastHandle = 0;
};

} // namespace qs
