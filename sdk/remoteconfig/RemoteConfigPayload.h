#pragma once
// The remote configuration's answer: a flat JSON object of keys and values.
// ParseRemoteConfigPayload is the one entry point for outside bytes, kept free
// of the network so it can be fuzzed: any input returns a document or an error
// text, never throws, and refuses bodies over kMaxPayloadBytes or nested deeper
// than kMaxDepth. A number too large for a double does not spoil the answer: it
// reads as null, and the keys holding one directly are listed with the number's
// text, so a key the game reads can say what it was sent and the others are ignored.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qs {

constexpr size_t kMaxRemoteConfigPayloadBytes = 64 * 1024;
constexpr int kMaxRemoteConfigDepth = 8;
// How much of an out-of-range number's text is kept for an error line.
constexpr size_t kMaxOutOfRangeTextBytes = 40;

// Key of the answer's object -> the text of the out-of-range number it held.
using RemoteConfigOutOfRange = std::map<std::string, std::string>;

// The document (always a JSON object), or nullopt with `error` saying what is wrong and where.
std::optional<nlohmann::json> ParseRemoteConfigPayload(std::string_view body, std::string& error,
                                                       RemoteConfigOutOfRange* outOfRange = nullptr);

} // namespace qs
