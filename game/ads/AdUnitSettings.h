#pragma once
// The ad accounts' SDK key and ad-unit ids, provisioned with the game in a settings file
// (assets/ads/ad_units.json) rather than built into the code. The ad service takes them when
// it is made. A missing or broken file is reported once on the error log and leaves the ids
// empty: no ad loads, and the game goes on.

#include <string>

namespace qs {

class AssetTree;

struct AdUnitSettings {
    std::string AppLovinSdkKey;
    std::string AppLovinOpenAppID;
    std::string AppLovinInterstitialID;
    std::string AppLovinRewardedID;
    std::string AppLovinBannerID;
    std::string AppLovinMRECID;
    std::string AdmobOpenAppID;
    std::string AdmobInterstitialID;
    std::string AdmobRewardedID;
    std::string AdmobBannerID;
    std::string AdmobBannerID_Right = "ca-app-pub-3940256099942544/6300978111";
    std::string AdmobMRECID;

    // The file the game ships with, in its packaged data.
    static constexpr const char* kPackagedName = "ads/ad_units.json";
    // Read once and kept; Use() replaces them (the app with another file, tests with their own).
    static const AdUnitSettings& Provisioned();
    static void Use(const AdUnitSettings& settings);
    // Reads a settings file of the packaged data; on an error says what and where on the error log
    // and returns false.
    static bool Load(const AssetTree& assets, const std::string& name, AdUnitSettings& out);
    // Checks the id forms: an 86-character key, 16 lowercase hex digits for AppLovin units,
    // "ca-app-pub-" + 16 digits + "/" + 10 digits for AdMob units. Empty when all are well.
    std::string Validate() const;
};

} // namespace qs
