#pragma once
// The event outbox kept in the store's own database, so a line is written in the same transaction
// as the keys of the action that sent it.

#include "engine/core/EventOutbox.h"

#include <cstdint>

namespace qs {

class KeyValueStore;

class StoreOutbox final : public EventOutbox {
public:
    // The store is not owned and must outlive the outbox.
    StoreOutbox(KeyValueStore& store, Delivery delivery);

    // Hands on what an earlier run left, oldest first. deliveredUpTo is the highest sequence number
    // the destination already holds: lines up to it were told before a kill and are only removed,
    // and new lines are numbered above it.
    void Start(std::int64_t deliveredUpTo);
    bool Post(std::string line) override;

private:
    void Deliver(std::int64_t sequence, const std::string& line);

    KeyValueStore& m_store;
    Delivery m_delivery;
    std::int64_t m_next = 1;
};

} // namespace qs
