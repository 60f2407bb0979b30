/*
 * Checks and parses a remote configuration body in the order size, syntax, depth and type, so the
 * first rule broken supplies the error text.
 */
#include "sdk/remoteconfig/RemoteConfigPayload.h"

#include <fmt/format.h>

namespace qs {

namespace {
const char* KindName(const nlohmann::json& value) {
    return value.type_name();
}
} // namespace

std::optional<nlohmann::json> ParseRemoteConfigPayload(std::string_view body, std::string& error) {
    if (body.size() > kMaxRemoteConfigPayloadBytes) {
        error = fmt::format("the answer is {} bytes, more than the {} allowed", body.size(),
                            kMaxRemoteConfigPayloadBytes);
        return std::nullopt;
    }
    bool tooDeep = false;
    // Depth counts the containers around an item: in {"a":1} the value is at depth 1, a value
    // inside eight nested objects passes at 8, and one inside nine sets the flag. Returning false
    // discards the item, while the parser still reads on to the end.
    nlohmann::json::parser_callback_t limitDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t event,
                                                              nlohmann::json&) {
        if (depth > kMaxRemoteConfigDepth)
            tooDeep = true;
        return !tooDeep;
    };
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(body.begin(), body.end(), limitDepth, true, false);
    } catch (const nlohmann::json::parse_error& e) {
        error = fmt::format("not JSON at byte {}", e.byte);
        return std::nullopt;
    } catch (const std::exception& e) {
        // Reached by errors that are not syntax errors, such as a number too large for a double.
        error = fmt::format("not JSON: {}", e.what());
        return std::nullopt;
    }
    // Tested before the type, because a document whose parts were discarded may no longer be an
    // object.
    if (tooDeep) {
        error = fmt::format("nested deeper than {} levels", kMaxRemoteConfigDepth);
        return std::nullopt;
    }
    if (!document.is_object()) {
        error = fmt::format("the answer is {} {}, not an object of keys", document.is_array() ? "an" : "a",
                            KindName(document));
        return std::nullopt;
    }
    return document;
}

} // namespace qs
