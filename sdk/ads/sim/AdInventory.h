#pragma once
// The simulated ad inventory behind both networks: for every network and format, how often a
// load fills, how long the network takes to answer, and how often it misbehaves (a load that
// fails, an ad that cannot be displayed, a player who closes before the reward, a network that
// signals one reward twice). Decisions come from the inventory's own random source, seeded from
// --seed, so a run replays exactly; scripts and tests can change a unit's behaviour at any time.

#include "sdk/ads/sim/AdFormat.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qs {

struct AdUnitBehaviour {
    // Share of loads that come back with an ad [0, 1].
    float fillRate = 1.f;
    // Seconds from a request to the network's answer [0, 60].
    float latency = 1.f;
    // Share of loads that fail with a network error, before fill is considered [0, 1].
    float loadFailRate = 0.f;
    // Share of shows where the ad cannot be displayed [0, 1].
    float displayFailRate = 0.f;
    // Share of shows the player closes before the reward [0, 1].
    float closeEarlyRate = 0.f;
    // Share of rewarded shows where the network signals the reward twice [0, 1].
    float duplicateRewardRate = 0.f;
};

struct AdInventorySettings {
    std::array<std::array<AdUnitBehaviour, kAdFormatCount>, kAdNetworkCount> units{};
    // Seconds an SDK takes to initialise.
    float initLatency = 0.3f;
    // Length of a full-screen ad's countdown, by format (banner and MREC unused).
    std::array<float, kAdFormatCount> showSeconds{0.f, 0.f, 4.f, 5.f, 3.f};
    // Seconds a finished full-screen ad stays before it closes by itself; below 0 it waits
    // for the close button.
    float lingerSeconds = 1.5f;
    // Seconds between the two signals of a doubled reward.
    float duplicateRewardGap = 0.05f;
    // Seconds after which the simulated AppLovin views retry a failed load by themselves.
    float viewRetrySeconds = 10.f;

    AdUnitBehaviour& unit(AdNetwork n, AdFormat f) { return units[int(n)][int(f)]; }
    const AdUnitBehaviour& unit(AdNetwork n, AdFormat f) const { return units[int(n)][int(f)]; }
};

enum class AdLoadOutcome { Fill, NoFill, Fail };
enum class AdShowOutcome { Complete, DisplayFail, CloseEarly, DuplicateReward };

const char* AdLoadOutcomeName(AdLoadOutcome outcome);
const char* AdShowOutcomeName(AdShowOutcome outcome);

// One scripted change: `<network|all> <format|all> fill|nofill|fail|dup-reward|display-fail|close-early`.
struct AdScriptCommand {
    // Empty means every network or every format.
    std::optional<AdNetwork> network;
    std::optional<AdFormat> format;
    std::string behaviour;
};

class AdInventory {
public:
    explicit AdInventory(AdInventorySettings settings = {}, uint64_t seed = 1);

    AdInventorySettings& settings() { return m_settings; }
    const AdInventorySettings& settings() const { return m_settings; }
    AdUnitBehaviour& unit(AdNetwork n, AdFormat f) { return m_settings.unit(n, f); }

    AdLoadOutcome DecideLoad(AdNetwork network, AdFormat format);
    AdShowOutcome DecideShow(AdNetwork network, AdFormat format);

    // "admob rewarded nofill"; on a bad line returns nothing and says what is wrong in `error`.
    static std::optional<AdScriptCommand> ParseCommand(std::string_view text, std::string& error);
    // fill: the unit always fills and behaves; nofill: never fills; fail: every load fails;
    // dup-reward: every reward is signalled twice; display-fail: no ad can be displayed;
    // close-early: the player always closes before the reward.
    void Apply(const AdScriptCommand& command);

    // Settings from a JSON document (format: docs/ads.md). Starts from `base`; on an error
    // returns nothing and names the key in `error`.
    static std::optional<AdInventorySettings>
    SettingsFromJson(const nlohmann::json& document, const AdInventorySettings& base, std::string& error);
    static std::optional<AdInventorySettings>
    LoadSettings(const std::filesystem::path& path, const AdInventorySettings& base, std::string& error);

private:
    float Roll();

    AdInventorySettings m_settings;
    uint64_t m_state;
};

} // namespace qs
