#include "engine/storage/Prefs.h"

#include <utility>

namespace qs {

namespace {

KeyValueStore& DefaultStore() {
    static KeyValueStore store;
    return store;
}

KeyValueStore* g_store = nullptr;
Prefs::WriteListener g_writeListener;

} // namespace

void Prefs::SetStore(KeyValueStore* store) {
    g_store = store;
}

KeyValueStore& Prefs::Store() {
    return g_store != nullptr ? *g_store : DefaultStore();
}

void Prefs::SetWriteListener(WriteListener listener) {
    g_writeListener = std::move(listener);
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}

void Prefs::SetInt(std::string_view key, std::int32_t value) {
    if (Store().SetInt(key, value) && g_writeListener) {
        g_writeListener(key, std::to_string(value));
    }
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    if (Store().SetString(key, value) && g_writeListener) {
        g_writeListener(key, value);
    }
}

bool Prefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}

void Prefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}

} // namespace qs
