#include "engine/storage/StoreOutbox.h"

#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <utility>

namespace qs {

StoreOutbox::StoreOutbox(KeyValueStore& store, Delivery delivery)
    : m_store(store), m_delivery(std::move(delivery)) {}

void StoreOutbox::Start(std::int64_t deliveredUpTo) {
    m_next = std::max<std::int64_t>(deliveredUpTo, 0) + 1;
    for (auto& [sequence, line] : m_store.Outbox()) {
        m_next = std::max(m_next, sequence + 1);
        if (sequence <= deliveredUpTo)
            m_store.RemoveFromOutbox(sequence);
        else
            Deliver(sequence, line);
    }
}

bool StoreOutbox::Post(std::string line) {
    std::int64_t sequence = m_next++;
    if (!m_store.AddToOutbox(sequence, line)) {
        // Inside a transaction the failure rolls the action back, and its lines go with it; outside
        // one the line is still told, only not kept against a kill.
        if (m_store.inTransaction())
            return true;
        m_store.BeforeWrite("delivery");
        m_delivery(sequence, line);
        return true;
    }
    m_store.AfterCommit([this, sequence, line = std::move(line)] { Deliver(sequence, line); });
    return true;
}

void StoreOutbox::Deliver(std::int64_t sequence, const std::string& line) {
    m_store.BeforeWrite("delivery");
    // A line that did not reach its destination stays for the next start.
    if (m_delivery(sequence, line))
        m_store.RemoveFromOutbox(sequence);
}

} // namespace qs
