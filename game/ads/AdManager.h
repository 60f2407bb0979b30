#pragma once
// The one way game code asks for an ad. Every show request first passes the
// gates, in order: the ad service is alive and no question about the player's
// data is open (the privacy question, the consent form), the master switch is on (rewarded
// requests skip this one), the device is not critically short of memory. A
// request that fails a gate ends silently: nothing is shown, nothing is paid,
// nothing is reported. So does an interstitial or rewarded request while a
// full-screen ad is on screen: the ad being watched keeps its reward. A
// forwarded request reports its impression to the analytics front, whether or
// not a network then has an ad to show.
// Hiding needs only the service, so it works after ads were switched off.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/ads/AdPosition.h"

#include <functional>

namespace qs {

class AdManager {
public:
    static void ShowBanner(BannerPosition adaptiveBannerPosition);
    static void HideBanner();
    static void ShowMREC(MRECPosition mRECPosition);
    static void HideMREC();
    static void ShowInterstitial();
    // The callback runs once when the network signals the reward; a refused or unfilled request never calls
    // it.
    // With an owner, the callback is dropped if the owner is gone by the time the reward comes.
    static void ShowRewarded(std::function<void()> RewardFunction, const Object* owner = nullptr);
    // The service keeps this very event (not a copy) and fires it on the reward, scene listeners included.
    // Give the event's owner: the service lets go of the event once the owner is gone.
    static void ShowRewarded(SimpleEvent& RewardEvent, const Object* owner = nullptr);
};

} // namespace qs
