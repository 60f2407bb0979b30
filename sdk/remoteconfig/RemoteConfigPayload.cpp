#include "sdk/remoteconfig/RemoteConfigPayload.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace qs {

namespace {

const char* KindName(const nlohmann::json& value) {
    return value.type_name();
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsNumberChar(char c) {
    return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// A number as JSON writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view t) {
    size_t k = 0;
    auto digits = [&] {
        size_t from = k;
        while (k < t.size() && IsDigit(t[k]))
            ++k;
        return k > from;
    };
    if (k < t.size() && t[k] == '-')
        ++k;
    if (k < t.size() && t[k] == '0')
        ++k;
    else if (k >= t.size() || !digits())
        return false;
    if (k < t.size() && t[k] == '.') {
        ++k;
        if (!digits())
            return false;
    }
    if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
        ++k;
        if (k < t.size() && (t[k] == '+' || t[k] == '-'))
            ++k;
        if (!digits())
            return false;
    }
    return k == t.size();
}

bool Overflows(std::string_view token) {
    std::string text(token);
    return std::isinf(std::strtod(text.c_str(), nullptr));
}

// The key a raw quoted string stands for, escapes decoded; the raw text when it does not decode
// (the parse that follows refuses such a body anyway).
std::string KeyOf(std::string_view raw) {
    auto decoded = nlohmann::json::parse(raw.begin(), raw.end(), nullptr, false);
    return decoded.is_string() ? decoded.get<std::string>() : std::string(raw);
}

// The JSON reader refuses a whole body for one number beyond a double. Such numbers are written over
// with null, padded with spaces so every other byte keeps its place for later error lines; the keys
// of the top object that held one directly are listed. Nothing happens when there are none.
std::string_view WithoutOverflows(std::string_view body, std::string& patched,
                                  RemoteConfigOutOfRange& found) {
    bool inString = false;
    int depth = 0;
    size_t stringStart = 0;
    std::string_view lastString, key;
    bool keyOpen = false;
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"') {
                inString = false;
                lastString = body.substr(stringStart, i + 1 - stringStart);
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            stringStart = i;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ':' && depth == 1) {
            key = lastString;
            keyOpen = true;
        } else if (c == ',' && depth == 1) {
            keyOpen = false;
        } else if (c == '-' || IsDigit(c)) {
            size_t end = i;
            while (end < body.size() && IsNumberChar(body[end]))
                ++end;
            std::string_view token = body.substr(i, end - i);
            if (IsJsonNumber(token) && Overflows(token)) {
                if (patched.empty())
                    patched.assign(body);
                // Every number beyond a double has more than four characters.
                patched.replace(i, token.size(), "null" + std::string(token.size() - 4, ' '));
                if (depth == 1 && keyOpen)
                    found.emplace(KeyOf(key), std::string(token.substr(0, kMaxOutOfRangeTextBytes)));
            }
            i = end - 1;
        }
    }
    return patched.empty() ? body : std::string_view(patched);
}

} // namespace

std::optional<nlohmann::json> ParseRemoteConfigPayload(std::string_view body, std::string& error,
                                                       RemoteConfigOutOfRange* outOfRange) {
    if (body.size() > kMaxRemoteConfigPayloadBytes) {
        error = fmt::format("the answer is {} bytes, more than the {} allowed", body.size(),
                            kMaxRemoteConfigPayloadBytes);
        return std::nullopt;
    }
    std::string patched;
    RemoteConfigOutOfRange found;
    std::string_view readable = WithoutOverflows(body, patched, found);
    bool tooDeep = false;
    nlohmann::json::parser_callback_t limitDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t event,
                                                              nlohmann::json&) {
        if (depth > kMaxRemoteConfigDepth)
            tooDeep = true;
        return !tooDeep;
    };
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(readable.begin(), readable.end(), limitDepth, true, false);
    } catch (const nlohmann::json::parse_error& e) {
        error = fmt::format("not JSON at byte {}", e.byte);
        return std::nullopt;
    } catch (const nlohmann::json::out_of_range&) {
        error = "a number out of range";
        return std::nullopt;
    } catch (const std::exception&) {
        error = "not JSON";
        return std::nullopt;
    }
    if (tooDeep) {
        error = fmt::format("nested deeper than {} levels", kMaxRemoteConfigDepth);
        return std::nullopt;
    }
    if (!document.is_object()) {
        error = fmt::format("the answer is {} {}, not an object of keys", document.is_array() ? "an" : "a",
                            KindName(document));
        return std::nullopt;
    }
    if (outOfRange)
        *outOfRange = std::move(found);
    return document;
}

} // namespace qs
