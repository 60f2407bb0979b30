#pragma once
// What Firebase Analytics checks in an event before it keeps it. An event that
// breaks a rule is dropped by the service, which logs its own "error" event in
// its place: "firebase_error" holds the error code and "firebase_error_value"
// the offending name. Names are letters, digits and underscores, start with a
// letter and have at most 40 characters; some event names and the prefixes
// "firebase_", "google_" and "ga_" are kept for the service's own events (its
// automatic "first_open" among them); an event has at most 25 parameters and a
// string value at most 100 characters.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qs {

struct FirebaseRefusal {
    int code = 0;
    // The event or parameter name at fault.
    std::string value;
    // What is wrong, in our words.
    std::string reason;
};

class FirebaseEventRules {
public:
    static constexpr size_t kMaxNameLength = 40;
    static constexpr size_t kMaxParameters = 25;
    static constexpr size_t kMaxStringValueLength = 100;
    // The service's error codes.
    static constexpr int kEventNameInvalid = 2;
    static constexpr int kParameterNameInvalid = 3;
    static constexpr int kParameterValueTooLong = 4;
    static constexpr int kTooManyParameters = 5;
    // The name of the event the service logs for one it dropped, and its parameters.
    static constexpr std::string_view kErrorEvent = "error";
    static constexpr std::string_view kErrorCodeParameter = "firebase_error";
    static constexpr std::string_view kErrorValueParameter = "firebase_error_value";

    using Parameters = std::vector<std::pair<std::string, std::string>>;

    // Nothing when the service keeps the event.
    static std::optional<FirebaseRefusal> Check(std::string_view name, const Parameters& parameters = {});
    static bool IsReservedEventName(std::string_view name);
};

} // namespace qs
