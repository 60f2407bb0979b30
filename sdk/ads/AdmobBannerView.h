#pragma once
// An AdMob banner or MREC view. Created at a position with a size, it shows nothing until
// it is loaded; once loaded it becomes visible by itself unless it was hidden. It can be
// moved, hidden, shown and destroyed. Its events are raised on the main thread.

#include "sdk/ads/AdmobTypes.h"
#include "sdk/ads/SdkEvent.h"

#include <string>

namespace qs {

class AdmobBannerView {
public:
    virtual ~AdmobBannerView() = default;

    virtual void LoadAd(const AdmobAdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetPosition(AdmobPosition position) = 0;
    // Removes the view; afterwards every call does nothing and no event is raised.
    virtual void Destroy() = 0;
    // The response of the last successful load; empty before one.
    virtual AdmobResponseInfo GetResponseInfo() const = 0;

    virtual std::string adUnitId() const = 0;
    virtual AdmobAdSize size() const = 0;
    virtual AdmobPosition position() const = 0;
    // Hidden by Hide (not by a missing ad): a view that is not hidden is on screen once loaded.
    virtual bool hidden() const = 0;
    virtual bool loaded() const = 0;
    virtual bool destroyed() const = 0;

    SdkEvent<> OnBannerAdLoaded;
    SdkEvent<AdmobAdError> OnBannerAdLoadFailed;
};

} // namespace qs
