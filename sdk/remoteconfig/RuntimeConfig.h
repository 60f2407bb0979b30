#pragma once
// The fetched application configuration. A getter returns the stored value of
// its key, or the caller's default when the key is missing; a value of the
// wrong type also gives the default, with one error line naming the key, what
// it holds and where it came from (a number too large to read, as it was sent).

#include "sdk/remoteconfig/RemoteConfigPayload.h"

#include <nlohmann/json.hpp>

#include <string>

namespace qs {

class RuntimeConfig {
public:
    bool GetBool(const std::string& key, bool defaultValue = false) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    bool HasKey(const std::string& key) const { return m_values.contains(key); }
    size_t size() const { return m_values.size(); }
    // Where the values came from: the URL or file, for the error lines.
    const std::string& origin() const { return m_origin; }

    void Set(nlohmann::json values, std::string origin, RemoteConfigOutOfRange outOfRange = {});

private:
    // What the value of `key` was sent as, when it was a number too large to read.
    const std::string* OutOfRange(const std::string& key, const nlohmann::json& value) const;

    nlohmann::json m_values = nlohmann::json::object();
    RemoteConfigOutOfRange m_outOfRange;
    std::string m_origin;
};

} // namespace qs
