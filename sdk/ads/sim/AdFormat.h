#pragma once
// The simulated networks' names for the two networks and the five formats, as settings
// files and scripts spell them.

#include <optional>
#include <string_view>

namespace qs {

enum class AdNetwork { AppLovin = 0, Admob = 1 };
enum class AdFormat { Banner = 0, MREC = 1, Interstitial = 2, Rewarded = 3, AppOpen = 4 };

constexpr int kAdNetworkCount = 2;
constexpr int kAdFormatCount = 5;

// "applovin", "admob".
const char* AdNetworkName(AdNetwork network);
// "AppLovin", "AdMob": what the player reads on the overlay.
const char* AdNetworkTitle(AdNetwork network);
// "banner", "mrec", "interstitial", "rewarded", "appopen".
const char* AdFormatName(AdFormat format);
// "Banner", "MREC", "Interstitial", "Rewarded", "App open".
const char* AdFormatTitle(AdFormat format);

std::optional<AdNetwork> ParseAdNetwork(std::string_view text);
std::optional<AdFormat> ParseAdFormat(std::string_view text);

inline bool IsFullScreen(AdFormat format) {
    return format == AdFormat::Interstitial || format == AdFormat::Rewarded || format == AdFormat::AppOpen;
}

} // namespace qs
