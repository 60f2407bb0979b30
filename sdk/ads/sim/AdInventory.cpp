/*
 * Decides how simulated ad requests and shows turn out, and reads the settings that steer those
 * decisions. DecideLoad and DecideShow compare rolls from one seeded generator with the rates of
 * the unit asked for, so the outcome of a run depends on the seed, the settings and the order of
 * calls. Rates change in two ways: a script line goes through ParseCommand and then Apply, and a
 * JSON file goes through LoadSettings to SettingsFromJson, which returns a new settings object.
 * Both parsers report a problem through an error string and an empty result.
 */
#include "sdk/ads/sim/AdInventory.h"

#include "engine/core/DataFile.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <sstream>

namespace qs {

const char* AdLoadOutcomeName(AdLoadOutcome outcome) {
    switch (outcome) {
    case AdLoadOutcome::Fill:
        return "fill";
    case AdLoadOutcome::NoFill:
        return "nofill";
    case AdLoadOutcome::Fail:
        return "fail";
    }
    return "unknown";
}

const char* AdShowOutcomeName(AdShowOutcome outcome) {
    switch (outcome) {
    case AdShowOutcome::Complete:
        return "complete";
    case AdShowOutcome::DisplayFail:
        return "display-fail";
    case AdShowOutcome::CloseEarly:
        return "close-early";
    case AdShowOutcome::DuplicateReward:
        return "dup-reward";
    }
    return "unknown";
}

// The same seed gives the same sequence of rolls. All units share this one state, so an extra
// decision for one unit shifts the rolls the others get afterwards.
AdInventory::AdInventory(AdInventorySettings settings, uint64_t seed)
    : m_settings(settings), m_state(seed ^ 0x6a09e667f3bcc909ull) {}

// Returns a value from 0 up to but not including 1. Callers test with `<`, so a rate of 0 never
// hits and a rate of 1 always does.
float AdInventory::Roll() {
    // splitmix64: small, fast and the same on every platform.
    uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // Keeps the top 24 bits, which a float holds exactly. The largest result is 16777215 /
    // 16777216, so rounding can never produce 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

// Failure is tested before fill, so fillRate applies only to loads that did not fail. With
// loadFailRate 0.1 and fillRate 0.5, rolls of 0.05 and 0.2 give Fail, 0.3 and 0.4 give Fill, and
// 0.3 and 0.7 give NoFill; about 45% of loads fill overall.
AdLoadOutcome AdInventory::DecideLoad(AdNetwork network, AdFormat format) {
    const AdUnitBehaviour& u = unit(network, format);
    // Always two rolls, so one unit's settings do not shift the others' sequence.
    float failRoll = Roll();
    float fillRoll = Roll();
    if (failRoll < u.loadFailRate)
        return AdLoadOutcome::Fail;
    return fillRoll < u.fillRate ? AdLoadOutcome::Fill : AdLoadOutcome::NoFill;
}

// Takes all three rolls before testing any, so each show advances the generator equally whatever
// the format or outcome. The order of the tests is the precedence: a show that fails to display
// can't also close early, and one that closes early can't double its reward.
AdShowOutcome AdInventory::DecideShow(AdNetwork network, AdFormat format) {
    const AdUnitBehaviour& u = unit(network, format);
    float displayRoll = Roll();
    float closeRoll = Roll();
    float rewardRoll = Roll();
    if (displayRoll < u.displayFailRate)
        return AdShowOutcome::DisplayFail;
    if (closeRoll < u.closeEarlyRate)
        return AdShowOutcome::CloseEarly;
    // Other formats ignore duplicateRewardRate, though their third roll is still spent.
    if (format == AdFormat::Rewarded && rewardRoll < u.duplicateRewardRate)
        return AdShowOutcome::DuplicateReward;
    return AdShowOutcome::Complete;
}

namespace {
// An inventory file is a few kilobytes; anything past this is not one.
constexpr std::size_t kMaxSettingsFileBytes = 1 << 20;
// Must list the same words as the branches in Apply. A word found only here would parse and then
// change nothing.
constexpr std::string_view kBehaviours[] = {"fill",       "nofill",       "fail",
                                            "dup-reward", "display-fail", "close-early"};
} // namespace

// Splits on whitespace, so extra spaces don't matter, and checks from left to right, so `error`
// names the first bad word. On success `error` is left as it was.
std::optional<AdScriptCommand> AdInventory::ParseCommand(std::string_view text, std::string& error) {
    std::istringstream in{std::string(text)};
    std::string network, format, behaviour, rest;
    if (!(in >> network >> format >> behaviour)) {
        error = "expected: ads <applovin|admob|all> <banner|mrec|interstitial|rewarded|appopen|all> "
                "<fill|nofill|fail|dup-reward|display-fail|close-early>";
        return std::nullopt;
    }
    // A fourth word is refused instead of ignored, so a mistyped line doesn't half work.
    if (in >> rest) {
        error = "unexpected \"" + rest + "\" at the end";
        return std::nullopt;
    }
    AdScriptCommand c;
    // "all" leaves the optional empty, which Apply takes as no filter.
    if (network != "all") {
        c.network = ParseAdNetwork(network);
        if (!c.network) {
            error = "unknown ad network \"" + network + "\" (applovin, admob or all)";
            return std::nullopt;
        }
    }
    if (format != "all") {
        c.format = ParseAdFormat(format);
        if (!c.format) {
            error =
                "unknown ad format \"" + format + "\" (banner, mrec, interstitial, rewarded, appopen or all)";
            return std::nullopt;
        }
    }
    bool known = false;
    for (auto b : kBehaviours)
        known = known || b == behaviour;
    if (!known) {
        error = "unknown ad behaviour \"" + behaviour +
                "\" (fill, nofill, fail, dup-reward, display-fail or close-early)";
        return std::nullopt;
    }
    c.behaviour = behaviour;
    return c;
}

// Edits the rates of each matching unit, and decisions made from then on use them. Apart from
// fill, a behaviour sets only its own rates, so commands add up: after close-early, dup-reward has
// no visible effect until fill resets the unit, because DecideShow tests the early close first.
void AdInventory::Apply(const AdScriptCommand& command) {
    for (int n = 0; n < kAdNetworkCount; ++n) {
        if (command.network && int(*command.network) != n)
            continue;
        for (int f = 0; f < kAdFormatCount; ++f) {
            if (command.format && int(*command.format) != f)
                continue;
            AdUnitBehaviour& u = m_settings.units[n][f];
            const std::string& b = command.behaviour;
            if (b == "fill") {
                // Resets every rate to its default, a sure fill without faults, but keeps the
                // latency, which is timing and not behaviour.
                float latency = u.latency;
                u = AdUnitBehaviour{};
                u.latency = latency;
            } else if (b == "nofill") {
                u.fillRate = 0.f;
                // DecideLoad tests failure first, so a rate left by an earlier "fail" would give
                // Fail instead of NoFill.
                u.loadFailRate = 0.f;
            } else if (b == "fail") {
                // fillRate can stay as it is, since a failure rate of 1 is hit before fill is
                // looked at.
                u.loadFailRate = 1.f;
            } else if (b == "dup-reward") {
                u.duplicateRewardRate = 1.f;
            } else if (b == "display-fail") {
                u.displayFailRate = 1.f;
            } else if (b == "close-early") {
                u.closeEarlyRate = 1.f;
            }
        }
    }
}

namespace {

// Reads an optional number. A missing key succeeds and leaves `out` alone, which is how base
// values survive a partial file. Both bounds are allowed, and `where` is the prefix for the
// message, as in "units[2].fill: expected a number from 0 to 1".
bool ReadNumber(const nlohmann::json& object, const char* key, float lo, float hi, float& out,
                const std::string& where, std::string& error) {
    auto it = object.find(key);
    if (it == object.end())
        return true;
    // The type test must come first, because get<double>() throws on a string or an object.
    if (!it->is_number() || it->get<double>() < lo || it->get<double>() > hi) {
        char range[64];
        std::snprintf(range, sizeof range, "%g to %g", lo, hi);
        error = where + key + ": expected a number from " + range;
        return false;
    }
    out = it->get<float>();
    return true;
}

// Refuses a key outside the list, so a misspelt setting is reported and not silently left at its
// base value.
bool CheckKeys(const nlohmann::json& object, std::initializer_list<std::string_view> keys,
               const std::string& where, std::string& error) {
    for (auto& [key, value] : object.items()) {
        bool known = false;
        for (auto k : keys)
            known = known || k == key;
        if (!known) {
            error = where + key + ": unknown key";
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<AdInventorySettings> AdInventory::SettingsFromJson(const nlohmann::json& doc,
                                                                 const AdInventorySettings& base,
                                                                 std::string& error) {
    // Changes go to a copy. An error halfway through returns nothing, so the caller never sees
    // partly applied settings.
    AdInventorySettings s = base;
    if (!doc.is_object()) {
        error = "expected a JSON object";
        return std::nullopt;
    }
    if (!CheckKeys(doc,
                   {"initLatency", "lingerSeconds", "duplicateRewardGap", "viewRetrySeconds", "showSeconds",
                    "units"},
                   "", error))
        return std::nullopt;
    // The chain stops at the first bad value, so `error` describes that one. lingerSeconds alone
    // may go below 0, where a negative value means waiting for the close button.
    if (!ReadNumber(doc, "initLatency", 0, 60, s.initLatency, "", error) ||
        !ReadNumber(doc, "lingerSeconds", -1, 60, s.lingerSeconds, "", error) ||
        !ReadNumber(doc, "duplicateRewardGap", 0, 10, s.duplicateRewardGap, "", error) ||
        !ReadNumber(doc, "viewRetrySeconds", 0, 600, s.viewRetrySeconds, "", error))
        return std::nullopt;
    if (auto it = doc.find("showSeconds"); it != doc.end()) {
        if (!it->is_object()) {
            error = "showSeconds: expected an object of format names to seconds";
            return std::nullopt;
        }
        for (auto& [key, value] : it->items()) {
            auto format = ParseAdFormat(key);
            // Only full-screen formats have a countdown, so banner and mrec are refused here
            // although they are valid format names.
            if (!format || !IsFullScreen(*format)) {
                error = "showSeconds." + key + ": expected interstitial, rewarded or appopen";
                return std::nullopt;
            }
            if (!ReadNumber(*it, key.c_str(), 0, 120, s.showSeconds[int(*format)], "showSeconds.", error))
                return std::nullopt;
        }
    }
    if (auto it = doc.find("units"); it != doc.end()) {
        if (!it->is_array()) {
            error = "units: expected a list";
            return std::nullopt;
        }
        // Entries apply in order and later ones win. If the first sets fill to 0.5 for all and the
        // second sets it to 1 for admob rewarded, that unit ends at 1 and the other nine at 0.5.
        for (size_t i = 0; i < it->size(); ++i) {
            const nlohmann::json& entry = (*it)[i];
            std::string where = "units[" + std::to_string(i) + "].";
            if (!entry.is_object()) {
                // Drops the trailing dot, which is there for a key to follow, giving "units[1]:
                // expected an object".
                error = where.substr(0, where.size() - 1) + ": expected an object";
                return std::nullopt;
            }
            if (!CheckKeys(entry,
                           {"network", "format", "fill", "latency", "loadFail", "displayFail", "closeEarly",
                            "dupReward"},
                           where, error))
                return std::nullopt;
            std::optional<AdNetwork> network;
            std::optional<AdFormat> format;
            // A missing key means the same as "all". A value that isn't a string differs from
            // "all" too, and is then refused by the is_string test.
            if (auto n = entry.find("network"); n != entry.end() && *n != "all") {
                network = n->is_string() ? ParseAdNetwork(n->get<std::string>()) : std::nullopt;
                if (!network) {
                    error = where + "network: expected applovin, admob or all";
                    return std::nullopt;
                }
            }
            if (auto f = entry.find("format"); f != entry.end() && *f != "all") {
                format = f->is_string() ? ParseAdFormat(f->get<std::string>()) : std::nullopt;
                if (!format) {
                    error = where + "format: expected banner, mrec, interstitial, rewarded, appopen or all";
                    return std::nullopt;
                }
            }
            for (int n = 0; n < kAdNetworkCount; ++n) {
                if (network && int(*network) != n)
                    continue;
                for (int f = 0; f < kAdFormatCount; ++f) {
                    if (format && int(*format) != f)
                        continue;
                    AdUnitBehaviour& u = s.units[n][f];
                    // Read again for each matching unit, so a key the entry leaves out keeps that
                    // unit's own earlier value.
                    if (!ReadNumber(entry, "fill", 0, 1, u.fillRate, where, error) ||
                        !ReadNumber(entry, "latency", 0, 60, u.latency, where, error) ||
                        !ReadNumber(entry, "loadFail", 0, 1, u.loadFailRate, where, error) ||
                        !ReadNumber(entry, "displayFail", 0, 1, u.displayFailRate, where, error) ||
                        !ReadNumber(entry, "closeEarly", 0, 1, u.closeEarlyRate, where, error) ||
                        !ReadNumber(entry, "dupReward", 0, 1, u.duplicateRewardRate, where, error))
                        return std::nullopt;
                }
            }
        }
    }
    return s;
}

std::optional<AdInventorySettings> AdInventory::LoadSettings(const std::filesystem::path& path,
                                                             const AdInventorySettings& base,
                                                             std::string& error) {
    // The size limit is passed to the read itself, so an oversized file never gets as far as the
    // parser.
    FileResult file = DataFile::Read(path, kMaxSettingsFileBytes, FileScope::CommandLine);
    if (!file.ok()) {
        error = "cannot read the file: " + file.reason;
        return std::nullopt;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, which must be checked
    // before the document is used.
    nlohmann::json doc = nlohmann::json::parse(file.bytes, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    return SettingsFromJson(doc, base, error);
}

} // namespace qs
