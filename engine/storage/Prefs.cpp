/*
 * Forwards each call to the current engine's store and tells a listener about successful sets. A
 * set goes to the store first; if that succeeds, the listener call is queued through AfterCommit,
 * so a rolled-back transaction tells nothing. Deletions are not told.
 */
#include "engine/storage/Prefs.h"

#include "engine/core/EngineLocal.h"
#include "engine/core/Services.h"

#include <utility>

namespace qs {

namespace {

struct PrefsState {
    Prefs::WriteListener writeListener;
};
EngineLocal<PrefsState> s_prefs;

} // namespace

KeyValueStore& Prefs::Store() {
    return Services::Current().Get<KeyValueStore>();
}

void Prefs::SetWriteListener(WriteListener listener) {
    s_prefs->writeListener = std::move(listener);
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}

namespace {

// Inside a transaction a write has reached the store only once it is committed.
void TellWrite(std::string_view key, std::string value) {
    if (!s_prefs->writeListener) {
        return;
    }
    // Key and value are copied into the action, since the caller's views may be gone by the time
    // the outermost End runs it.
    Prefs::Store().AfterCommit([key = std::string(key), value = std::move(value)] {
        // Checked again because the listener may have been removed between the write and the
        // commit.
        if (s_prefs->writeListener) {
            s_prefs->writeListener(key, value);
        }
    });
}

} // namespace

void Prefs::SetInt(std::string_view key, std::int32_t value) {
    if (Store().SetInt(key, value)) {
        TellWrite(key, std::to_string(value));
    }
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    if (Store().SetString(key, value)) {
        TellWrite(key, std::string(value));
    }
}

bool Prefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}

void Prefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}

} // namespace qs
