/*
 * Ties a transaction to a scope: construction begins it, destruction ends it, and End's result is
 * not passed on.
 */
#include "engine/storage/StoreTransaction.h"

#include "engine/storage/Prefs.h"

namespace qs {

StoreTransaction::StoreTransaction(std::string_view what) : StoreTransaction(Prefs::Store(), what) {}

StoreTransaction::StoreTransaction(KeyValueStore& store, std::string_view what) : m_store(store) {
    m_store.Begin(what);
}

StoreTransaction::~StoreTransaction() {
    m_store.End();
}

} // namespace qs
