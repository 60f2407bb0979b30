/*
 * Turns an ad position into lower-case words, with one fixed string literal per enumerator, so
 * callers never free the result.
 */
#include "sdk/ads/AppLovinTypes.h"

namespace qs {

const char* AppLovinPositionName(AppLovinPosition position) {
    switch (position) {
    case AppLovinPosition::TopLeft:
        return "top left";
    case AppLovinPosition::TopCenter:
        return "top centre";
    case AppLovinPosition::TopRight:
        return "top right";
    case AppLovinPosition::Centered:
        return "centre";
    case AppLovinPosition::CenterLeft:
        return "centre left";
    case AppLovinPosition::CenterRight:
        return "centre right";
    case AppLovinPosition::BottomLeft:
        return "bottom left";
    case AppLovinPosition::BottomCenter:
        return "bottom centre";
    case AppLovinPosition::BottomRight:
        return "bottom right";
    }
    // Reached only by a number outside the enum, such as a cast 9; listed positions return above.
    return "unknown";
}

} // namespace qs
