/*
 * Checks the arguments of one analytics event and returns either nothing or a sentence naming the
 * fault. Each public check tests its fields in a fixed order and stops at the first fault, so a
 * bad event yields one problem at a time. The helpers word the fault, and the checks put the event
 * kind in front of it. No state is kept between calls.
 */
#include "sdk/analytics/GameAnalyticsEventRules.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

// Compares plain ASCII ranges, so the locale has no say and the bytes of an accented UTF-8 letter
// are refused.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '\t' || c == '-' || c == '_' || c == '.' || c == '(' || c == ')' || c == '!' || c == '?';
}

// At most this much of a name goes into an error text.
constexpr size_t kQuoted = 80;

// The dots follow the closing quote: 80 bytes are quoted whole, 81 lose the last one and gain
// "...".
std::string Quoted(std::string_view text) {
    return fmt::format("\"{}\"{}", text.substr(0, kQuoted), text.size() > kQuoted ? "..." : "");
}

std::optional<std::string> NameProblem(const char* what, std::string_view name) {
    if (name.empty())
        return fmt::format("{} is empty", what);
    // The length is counted in bytes; 64 pass and 65 are refused.
    if (name.size() > GameAnalyticsEventRules::kMaxNameLength)
        return fmt::format("{} {} has {} characters, more than {}", what, Quoted(name), name.size(),
                           GameAnalyticsEventRules::kMaxNameLength);
    if (!std::all_of(name.begin(), name.end(), IsNameChar))
        return fmt::format("{} {} holds a character other than letters, digits, spaces and -_.()!?", what,
                           Quoted(name));
    return std::nullopt;
}

// An empty list means nothing was registered, so everything passes. Otherwise the match is exact,
// including case.
bool Registered(const std::vector<std::string>& list, std::string_view name) {
    return list.empty() || std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

std::optional<std::string> GameAnalyticsEventRules::CheckProgression(GAProgressionStatus status,
                                                                     std::string_view progression01) {
    // Catches Undefined as well as a number cast to the enum that matches no enumerator.
    if (status != GAProgressionStatus::Start && status != GAProgressionStatus::Complete &&
        status != GAProgressionStatus::Fail)
        return "progression event: the status is neither Start, Complete nor Fail";
    if (auto problem = NameProblem("the progression", progression01))
        return "progression event: " + *problem;
    return std::nullopt;
}

std::optional<std::string> GameAnalyticsEventRules::CheckDesign(std::string_view eventId) {
    size_t parts = 0;
    size_t from = 0;
    while (true) {
        size_t colon = eventId.find(':', from);
        // Without a further colon the count is npos, which makes substr take the rest of the id.
        std::string_view part = eventId.substr(from, colon == std::string_view::npos ? colon : colon - from);
        // Counted before the part is examined, so "a:b:c:d:e:f" is refused at its sixth part,
        // whatever that holds.
        if (++parts > kMaxDesignParts)
            return fmt::format("design event: the event id {} has more than {} parts", Quoted(eventId),
                               kMaxDesignParts);
        if (auto problem = NameProblem("a part of the event id", part))
            return "design event: " + *problem;
        if (colon == std::string_view::npos)
            return std::nullopt;
        // After a trailing colon this equals the id's size, where substr still works and gives an
        // empty part. "Win:" is therefore refused for its empty second part.
        from = colon + 1;
    }
}

std::optional<std::string> GameAnalyticsEventRules::CheckResource(GAResourceFlowType flow,
                                                                  std::string_view currency, float amount,
                                                                  std::string_view itemType,
                                                                  std::string_view itemId,
                                                                  const GameAnalyticsResources& registered) {
    if (flow != GAResourceFlowType::Source && flow != GAResourceFlowType::Sink)
        return "resource event: the flow is neither Source nor Sink";
    // all_of is true for an empty range, so emptiness needs its own test.
    if (currency.empty() || !std::all_of(currency.begin(), currency.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        }))
        return fmt::format("resource event: the currency {} is not made of letters only", Quoted(currency));
    if (!Registered(registered.currencies, currency))
        return fmt::format("resource event: the currency {} is not one the game registered",
                           Quoted(currency));
    // NaN would slip past the comparison with 0 and infinity is above it, hence the finite test.
    if (!std::isfinite(amount) || amount <= 0)
        return fmt::format("resource event: the amount {} is not above 0", amount);
    if (auto problem = NameProblem("the item type", itemType))
        return "resource event: " + *problem;
    if (!Registered(registered.itemTypes, itemType))
        return fmt::format("resource event: the item type {} is not one the game registered",
                           Quoted(itemType));
    if (auto problem = NameProblem("the item id", itemId))
        return "resource event: " + *problem;
    return std::nullopt;
}

} // namespace qs
