/*
 * Loads the ad accounts' ids from a JSON file, checks them and keeps one set for the process. Load
 * fills a local object and copies it out only after Validate accepts it, so a caller gets a whole
 * set or no change. Provisioned calls Load on first use and remembers the outcome, good or bad;
 * Use overwrites what is remembered. The table kFields drives both the parsing and the checking.
 */
#include "game/ads/AdUnitSettings.h"

#include "engine/core/AssetTree.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <regex>

namespace qs {

namespace {

// Empty until the first Provisioned() or Use(). A Use() that comes first keeps the packaged file
// from being read at all.
std::optional<AdUnitSettings> s_settings;

struct Field {
    const char* key;
    std::string AdUnitSettings::*member;
    enum Kind { Key, AppLovin, Admob } kind;
};

// A new id needs a row here as well as a member: a key without a row is refused as unknown, and a
// member without one is not checked.
constexpr Field kFields[] = {
    {"AppLovinSdkKey", &AdUnitSettings::AppLovinSdkKey, Field::Key},
    {"AppLovinOpenAppID", &AdUnitSettings::AppLovinOpenAppID, Field::AppLovin},
    {"AppLovinInterstitialID", &AdUnitSettings::AppLovinInterstitialID, Field::AppLovin},
    {"AppLovinRewardedID", &AdUnitSettings::AppLovinRewardedID, Field::AppLovin},
    {"AppLovinBannerID", &AdUnitSettings::AppLovinBannerID, Field::AppLovin},
    {"AppLovinMRECID", &AdUnitSettings::AppLovinMRECID, Field::AppLovin},
    {"AdmobOpenAppID", &AdUnitSettings::AdmobOpenAppID, Field::Admob},
    {"AdmobInterstitialID", &AdUnitSettings::AdmobInterstitialID, Field::Admob},
    {"AdmobRewardedID", &AdUnitSettings::AdmobRewardedID, Field::Admob},
    {"AdmobBannerID", &AdUnitSettings::AdmobBannerID, Field::Admob},
    {"AdmobBannerID_Right", &AdUnitSettings::AdmobBannerID_Right, Field::Admob},
    {"AdmobMRECID", &AdUnitSettings::AdmobMRECID, Field::Admob},
};

} // namespace

const AdUnitSettings& AdUnitSettings::Provisioned() {
    if (!s_settings) {
        AdUnitSettings settings;
        if (!Load(AssetTree::Packaged(), kPackagedName, settings))
            settings = AdUnitSettings{};
        // Stored after a failed load too, so the file is not read again and its error is not
        // logged twice.
        s_settings = settings;
    }
    return *s_settings;
}

void AdUnitSettings::Use(const AdUnitSettings& settings) {
    s_settings = settings;
}

bool AdUnitSettings::Load(const AssetTree& assets, const std::string& name, AdUnitSettings& out) {
    // A few hundred bytes of ids; anything far past that is not the file.
    constexpr std::size_t kMaxFileBytes = 64 * 1024;
    FileResult file = assets.Read(name, kMaxFileBytes);
    const std::filesystem::path path = assets.Describe(name);
    if (!file.ok()) {
        Log::Error("ads: cannot read the ad-unit settings {}: {}; no ads in this run", path.string(), file.reason);
        return false;
    }
    // The false argument makes bad text give a discarded value instead of an exception.
    nlohmann::json doc = nlohmann::json::parse(file.bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("ads: {}: not a JSON object; no ads in this run", path.string());
        return false;
    }
    AdUnitSettings settings;
    for (auto& [key, value] : doc.items()) {
        const Field* field = nullptr;
        for (auto& f : kFields)
            if (key == f.key)
                field = &f;
        if (!field) {
            Log::Error("ads: {}: {}: unknown key; no ads in this run", path.string(), key);
            return false;
        }
        if (!value.is_string()) {
            Log::Error("ads: {}: {}: expected a string; no ads in this run", path.string(), key);
            return false;
        }
        settings.*(field->member) = value.get<std::string>();
    }
    // A key the file leaves out keeps its member's default. Where that default is empty, the
    // missing key fails here and the whole file is refused.
    if (std::string problem = settings.Validate(); !problem.empty()) {
        Log::Error("ads: {}: {}; no ads in this run", path.string(), problem);
        return false;
    }
    out = settings;
    return true;
}

std::string AdUnitSettings::Validate() const {
    static const std::regex key("[A-Za-z0-9_-]{86}");
    static const std::regex appLovin("[0-9a-f]{16}");
    static const std::regex admob("ca-app-pub-[0-9]{16}/[0-9]{10}");
    for (auto& f : kFields) {
        const std::string& value = this->*(f.member);
        const std::regex& form = f.kind == Field::Key ? key : f.kind == Field::AppLovin ? appLovin : admob;
        // The whole string has to fit, so an id with a trailing space fails. The first bad id in
        // table order ends the check.
        if (!std::regex_match(value, form))
            return std::string(f.key) + ": \"" + value + "\" is not " +
                   (f.kind == Field::Key        ? "an 86-character SDK key"
                    : f.kind == Field::AppLovin ? "16 lowercase hexadecimal digits"
                                                : "of the form ca-app-pub-<16 digits>/<10 digits>");
    }
    return {};
}

} // namespace qs
