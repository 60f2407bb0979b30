#pragma once
// The values the AdMob SDK takes and hands back: requests, errors, responses, rewards,
// view sizes and positions.

#include <map>
#include <string>

namespace qs {

// Where an AdMob view sits; the numbers are the SDK's own.
enum class AdmobPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};

const char* AdmobPositionName(AdmobPosition position);

// A view's size in density-independent points. An adaptive size spans the given width with a
// height the SDK picks for it.
struct AdmobAdSize {
    static constexpr int kFullWidth = -1;

    int width = 320;
    int height = 50;
    bool adaptive = false;

    static AdmobAdSize Banner() { return {320, 50, false}; }
    static AdmobAdSize MediumRectangle() { return {300, 250, false}; }
    // The anchored adaptive size for the current orientation; kFullWidth spans the screen.
    static AdmobAdSize AnchoredAdaptive(int width) { return {width, 0, true}; }

    bool operator==(const AdmobAdSize&) const = default;
};

// The anchored adaptive size for portrait at this width in points (kFullWidth: the phone's
// 360-point width): 50 to 90 points high.
AdmobAdSize AnchoredAdaptiveSizeFor(int width);

struct AdmobAdRequest {
    // String extras sent with the request, for example "collapsible" "top".
    std::map<std::string, std::string> extras;

    AdmobAdRequest& AddExtra(const std::string& key, const std::string& value) {
        extras[key] = value;
        return *this;
    }
};

struct AdmobAdError {
    // 0 internal, 1 invalid request, 2 network error, 3 no fill.
    int code = 0;
    std::string domain = "com.google.android.gms.ads";
    std::string message;

    std::string GetMessage() const { return message; }
    // "code N: message", the description the game writes to its logs.
    std::string ToString() const;
};

struct AdmobResponseInfo {
    std::string responseId;
    // The demand source that answered.
    std::string adapterName;

    bool empty() const { return responseId.empty(); }
    // Empty when there was no response.
    std::string ToString() const;
};

struct AdmobReward {
    std::string type;
    double amount = 0;
};

struct AdmobInitializationStatus {
    // Ad source name to "ready" or a reason it is not.
    std::map<std::string, std::string> adapterStatus;
};

} // namespace qs
