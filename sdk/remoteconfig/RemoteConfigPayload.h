#pragma once
// The remote configuration's answer: a flat JSON object of keys and values.
// ParseRemoteConfigPayload is the one entry point for outside bytes, kept free
// of the network so it can be fuzzed: any input returns a document or an error
// text, never throws, and refuses bodies over kMaxPayloadBytes or nested deeper
// than kMaxDepth.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qs {

constexpr size_t kMaxRemoteConfigPayloadBytes = 64 * 1024;
constexpr int kMaxRemoteConfigDepth = 8;

// The document (always a JSON object), or nullopt with `error` saying what is wrong and where.
std::optional<nlohmann::json> ParseRemoteConfigPayload(std::string_view body, std::string& error);

} // namespace qs
