/*
 * Holds one fetched set of values and answers typed lookups, falling back to the caller's default.
 * Set replaces the values, their origin and the list of out-of-range numbers together, and the
 * getters read all three to word their error lines. A missing key gives the default silently,
 * while a value that does not fit gives it with one logged line.
 */
#include "sdk/remoteconfig/RuntimeConfig.h"

#include "engine/core/Log.h"

#include <cmath>
#include <limits>

namespace qs {

namespace {
void WrongType(const std::string& origin, const std::string& key, const nlohmann::json& value,
               const char* expected, const std::string& fallback) {
    Log::Error("remoteconfig: {}: \"{}\" holds {} {}, not {}; its default {} is used", origin, key,
               value.is_array() || value.is_object() ? "an" : "a", value.type_name(), expected, fallback);
}
} // namespace

void RuntimeConfig::Set(nlohmann::json values, std::string origin, RemoteConfigOutOfRange outOfRange) {
    // The values are kept an object whatever comes in, so the lookups by key hold; anything else
    // becomes an empty set.
    m_values = values.is_object() ? std::move(values) : nlohmann::json::object();
    m_origin = std::move(origin);
    m_outOfRange = std::move(outOfRange);
}

const std::string* RuntimeConfig::OutOfRange(const std::string& key, const nlohmann::json& value) const {
    // The payload parser leaves null where such a number stood. A key sent twice can be listed and
    // still hold a usable last value, which this test lets through; a null that was really sent is
    // not listed and also gives nullptr.
    if (!value.is_null())
        return nullptr;
    auto it = m_outOfRange.find(key);
    return it == m_outOfRange.end() ? nullptr : &it->second;
}

bool RuntimeConfig::GetBool(const std::string& key, bool defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return defaultValue;
    // No conversion is made: 1 or "true" counts as the wrong type.
    if (it->is_boolean())
        return it->get<bool>();
    if (const std::string* sent = OutOfRange(key, *it)) {
        Log::Error("remoteconfig: {}: \"{}\" holds {}, a number too large to read, not a bool; its default "
                   "{} is used",
                   m_origin, key, *sent, defaultValue ? "true" : "false");
        return defaultValue;
    }
    WrongType(m_origin, key, *it, "a bool", defaultValue ? "true" : "false");
    return defaultValue;
}

static int GetIntValue(const nlohmann::json& value, bool& ok) {
    ok = false;
    double number = 0;
    // is_number_integer() is also true for unsigned values, so they are excluded here and compared
    // as uint64_t below; 3000000000 is above 2147483647 and is refused there.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        int64_t v = value.get<int64_t>();
        ok = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
        return ok ? static_cast<int>(v) : 0;
    }
    if (value.is_number_unsigned()) {
        uint64_t v = value.get<uint64_t>();
        ok = v <= static_cast<uint64_t>(std::numeric_limits<int>::max());
        return ok ? static_cast<int>(v) : 0;
    }
    if (value.is_number_float()) {
        number = value.get<double>();
        // 2.0 is a whole number written as a decimal; 2.5 is not an int.
        ok = std::isfinite(number) && std::floor(number) == number &&
             number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
        // The range test has to come first, since casting a double outside int's range is
        // undefined. 1e3 gives 1000, 3e9 is refused.
        return ok ? static_cast<int>(number) : 0;
    }
    return 0;
}

int RuntimeConfig::GetInt(const std::string& key, int defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return defaultValue;
    bool ok = false;
    int value = GetIntValue(*it, ok);
    if (ok)
        return value;
    // Asked first because such a number is stored as null and would otherwise be reported as a
    // null. The next branch takes readable numbers that do not fit, such as 2.5, and quotes them;
    // the last names the type.
    if (const std::string* sent = OutOfRange(key, *it))
        Log::Error("remoteconfig: {}: \"{}\" holds {}, a number too large to read, not a 32-bit int; its "
                   "default {} is used",
                   m_origin, key, *sent, defaultValue);
    else if (it->is_number())
        Log::Error("remoteconfig: {}: \"{}\" holds {}, not a 32-bit int; its default {} is used", m_origin,
                   key, it->dump(), defaultValue);
    else
        WrongType(m_origin, key, *it, "an int", std::to_string(defaultValue));
    return defaultValue;
}

} // namespace qs
