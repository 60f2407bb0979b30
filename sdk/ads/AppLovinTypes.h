#pragma once
// The values the AppLovin SDK hands to its callbacks and takes for its views.

#include <string>

namespace qs {

// The nine places an AppLovin banner or MREC can sit; the numbers are the SDK's own.
enum class AppLovinPosition {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

const char* AppLovinPositionName(AppLovinPosition position);

struct AppLovinAdInfo {
    std::string adUnitId;
    // "banner", "mrec", "interstitial", "rewarded", "appopen".
    std::string adFormat;
    // The demand source that filled the request.
    std::string networkName;
    double revenue = 0;
};

struct AppLovinErrorInfo {
    // 204 no fill, -1009 no connection, -23 display failed, -1 unspecified.
    int code = -1;
    std::string message;
};

struct AppLovinReward {
    std::string label;
    int amount = 0;
};

struct AppLovinColor {
    float r = 0, g = 0, b = 0, a = 1;
};

struct AppLovinSdkConfiguration {
    bool isSuccessfullyInitialized = false;
    std::string countryCode;
};

} // namespace qs
