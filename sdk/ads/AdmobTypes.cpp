#include "sdk/ads/AdmobTypes.h"

#include <algorithm>
#include <cmath>

namespace qs {

const char* AdmobPositionName(AdmobPosition position) {
    switch (position) {
    case AdmobPosition::Top:
        return "top";
    case AdmobPosition::Bottom:
        return "bottom";
    case AdmobPosition::TopLeft:
        return "top left";
    case AdmobPosition::TopRight:
        return "top right";
    case AdmobPosition::BottomLeft:
        return "bottom left";
    case AdmobPosition::BottomRight:
        return "bottom right";
    case AdmobPosition::Center:
        return "centre";
    }
    return "unknown";
}

std::string AdmobAdError::ToString() const {
    return "code " + std::to_string(code) + ": " + message;
}

std::string AdmobResponseInfo::ToString() const {
    if (responseId.empty())
        return {};
    return "response " + responseId + " from " + adapterName;
}

namespace {
// The phone screen the stand-ins assume: 360 points across (1080 pixels at 3x).
constexpr int kScreenWidthPoints = 360;
} // namespace

AdmobAdSize AnchoredAdaptiveSizeFor(int width) {
    if (width == AdmobAdSize::kFullWidth || width <= 0)
        width = kScreenWidthPoints;
    // Portrait anchored banners are a little taller than the 50-point standard one on wider screens.
    int height = std::clamp(static_cast<int>(std::lround(width * 0.15)), 50, 90);
    return {width, height, true};
}

} // namespace qs
