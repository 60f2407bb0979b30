/*
 * Converts the network and format enums to fixed strings and back. The Name functions give the
 * lower-case keys and the Title functions the display text. The parsers compare their input with
 * the Name results, so each key is spelled in one place only.
 */
#include "sdk/ads/sim/AdFormat.h"

namespace qs {

const char* AdNetworkName(AdNetwork network) {
    return network == AdNetwork::AppLovin ? "applovin" : "admob";
}

const char* AdNetworkTitle(AdNetwork network) {
    return network == AdNetwork::AppLovin ? "AppLovin" : "AdMob";
}

const char* AdFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Banner:
        return "banner";
    case AdFormat::MREC:
        return "mrec";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::AppOpen:
        return "appopen";
    }
    return "unknown";
}

const char* AdFormatTitle(AdFormat format) {
    switch (format) {
    case AdFormat::Banner:
        return "Banner";
    case AdFormat::MREC:
        return "MREC";
    case AdFormat::Interstitial:
        return "Interstitial";
    case AdFormat::Rewarded:
        return "Rewarded";
    case AdFormat::AppOpen:
        return "App open";
    }
    return "Ad";
}

std::optional<AdNetwork> ParseAdNetwork(std::string_view text) {
    for (AdNetwork n : {AdNetwork::AppLovin, AdNetwork::Admob})
        if (text == AdNetworkName(n))
            return n;
    return std::nullopt;
}

std::optional<AdFormat> ParseAdFormat(std::string_view text) {
    // Relies on the format values running from 0 without gaps up to kAdFormatCount - 1; a value
    // outside that range could never be parsed. The match is exact, so "Banner" yields nothing.
    for (int f = 0; f < kAdFormatCount; ++f)
        if (text == AdFormatName(static_cast<AdFormat>(f)))
            return static_cast<AdFormat>(f);
    return std::nullopt;
}

} // namespace qs
