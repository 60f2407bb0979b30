#pragma once
// The game's view of the key-value store: static calls over the KeyValueStore of the
// current engine's Services. An engine that was given none keeps an in-memory store of its own.

#include "engine/storage/KeyValueStore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qs {

class Prefs {
public:
    // Sees every write that reached the store; ints arrive as decimal text.
    using WriteListener = std::function<void(std::string_view key, std::string_view value)>;

    static KeyValueStore& Store();

    // An empty listener removes the current one.
    static void SetWriteListener(WriteListener listener);

    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static void SetInt(std::string_view key, std::int32_t value);
    // An absent key gives the empty string unless another default is given.
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
};

} // namespace qs
