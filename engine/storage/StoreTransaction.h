#pragma once
// One player action's writes as one transaction of the store, for as long as the scope lives:
//
//     StoreTransaction saving("a purchase");
//     ... the accessors read and write their keys as ever ...
//
// Scopes nest; the outermost commits when it ends, or rolls everything back when a write inside
// failed (see KeyValueStore::Begin).

#include "engine/storage/KeyValueStore.h"

#include <string_view>

namespace qs {

class StoreTransaction {
public:
    // `what` names the action in the error line; the store is the current engine's unless given.
    explicit StoreTransaction(std::string_view what);
    StoreTransaction(KeyValueStore& store, std::string_view what);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

private:
    KeyValueStore& m_store;
};

} // namespace qs
