/*
 * Decides whether an event would be kept, working only on its arguments and constant tables. The
 * event name is tested first, then the number of parameters, then each parameter in the order
 * given. The first broken rule ends the check and gives the code, the offending name and a reason.
 * Event and parameter names go through the same name test, but the list of reserved events applies
 * to event names alone.
 */
#include "sdk/analytics/FirebaseEventRules.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace qs {

namespace {

constexpr std::array<std::string_view, 3> kReservedPrefixes = {"firebase_", "google_", "ga_"};

// The events the service logs by itself, which an app may not send.
constexpr std::array<std::string_view, 33> kReservedEvents = {
    "ad_activeview",
    "ad_click",
    "ad_exposure",
    "ad_query",
    "ad_reward",
    "adunit_exposure",
    "app_background",
    "app_clear_data",
    "app_exception",
    "app_remove",
    "app_store_refund",
    "app_store_subscription_cancel",
    "app_store_subscription_convert",
    "app_store_subscription_renew",
    "app_uninstall",
    "app_update",
    "app_upgrade",
    "dynamic_link_app_open",
    "dynamic_link_app_update",
    "dynamic_link_first_open",
    "error",
    "firebase_campaign",
    "first_open",
    "first_visit",
    "in_app_purchase",
    "notification_dismiss",
    "notification_foreground",
    "notification_open",
    "notification_receive",
    "os_update",
    "session_start",
    "session_start_with_rollout",
    "user_engagement",
};

// Plain ASCII ranges, so the answer doesn't depend on the locale and bytes of accented letters are
// refused.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsNameChar(char c) {
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

// The comparison is case-sensitive. A name shorter than a prefix can't match it: "ga" passes,
// while "ga_x" is held back.
bool HasReservedPrefix(std::string_view name) {
    return std::any_of(kReservedPrefixes.begin(), kReservedPrefixes.end(),
                       [name](std::string_view prefix) { return name.substr(0, prefix.size()) == prefix; });
}

// Why `name` is not a name the service takes, or nothing.
std::optional<std::string> NameProblem(std::string_view name) {
    // Each text is the end of a sentence: Check puts "the event name " or "the parameter name "
    // before it. This test must also come first, because front() below needs a non-empty name.
    if (name.empty())
        return "is empty";
    // A name of exactly 40 passes; 41 is refused.
    if (name.size() > FirebaseEventRules::kMaxNameLength)
        return fmt::format("has {} characters, more than {}", name.size(),
                           FirebaseEventRules::kMaxNameLength);
    if (!IsLetter(name.front()))
        return "does not start with a letter";
    if (!std::all_of(name.begin(), name.end(), IsNameChar))
        return "holds a character other than letters, digits and underscores";
    if (HasReservedPrefix(name))
        return "starts with a prefix the service keeps for itself";
    return std::nullopt;
}

// At most this much of a name goes into an error value.
constexpr size_t kQuotedNameLength = 100;

} // namespace

bool FirebaseEventRules::IsReservedEventName(std::string_view name) {
    // Only an exact match counts, so "error" is reserved but "error_shown" is not.
    return std::find(kReservedEvents.begin(), kReservedEvents.end(), name) != kReservedEvents.end();
}

std::optional<FirebaseRefusal> FirebaseEventRules::Check(std::string_view name,
                                                         const Parameters& parameters) {
    // The quoted name is cut to its first 100 characters, so a huge name can't swell the refusal.
    const std::string quoted(name.substr(0, kQuotedNameLength));
    if (auto problem = NameProblem(name))
        return FirebaseRefusal{kEventNameInvalid, quoted, "the event name " + *problem};
    if (IsReservedEventName(name))
        return FirebaseRefusal{kEventNameInvalid, quoted, "the event name is one the service logs itself"};
    // 25 parameters pass and 26 don't. The event's name is given as the value, since no single
    // parameter is at fault.
    if (parameters.size() > kMaxParameters)
        return FirebaseRefusal{kTooManyParameters, quoted,
                               fmt::format("{} parameters, more than {}", parameters.size(), kMaxParameters)};
    // A parameter's name is tested before its value, so one with both faults is reported for its
    // name.
    for (const auto& [parameter, value] : parameters) {
        const std::string parameterQuoted = parameter.substr(0, kQuotedNameLength);
        if (auto problem = NameProblem(parameter))
            return FirebaseRefusal{kParameterNameInvalid, parameterQuoted, "the parameter name " + *problem};
        // The refusal carries the parameter's name and the value's length, not the long value
        // itself.
        if (value.size() > kMaxStringValueLength)
            return FirebaseRefusal{kParameterValueTooLong, parameterQuoted,
                                   fmt::format("the value of {} has {} characters, more than {}",
                                               parameterQuoted, value.size(), kMaxStringValueLength)};
    }
    return std::nullopt;
}

} // namespace qs
