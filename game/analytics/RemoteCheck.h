#pragma once
// Connects to the remote configuration at start-up (signing in anonymously if
// needed), fetches it once and copies nine values into the ad service's
// class-wide switches, in a fixed order. Until the fetch completes, and for every
// key the configuration lacks or holds with the wrong type, the switches keep
// their defaults. Put it on an object that survives scene changes: the fetch
// completion is dropped if the component is gone by then.

#include "engine/core/Component.h"
#include "sdk/remoteconfig/RemoteConfigService.h"
#include "sdk/remoteconfig/ServiceOperation.h"

namespace qs {

// The nine switches the remote configuration sets, read off the ad service.
struct RemoteSwitches {
    bool EnableAllAds;
    bool CanAppOpen;
    int AdsPriority_Reward;
    int AdsPriority_Interstitial;
    int AdsPriority_MREC;
    int AdsPriority_Banner;
    bool Collapsible_Banner;
    bool EnableTestIDS;
    bool useInternetCheck;
};

class RemoteCheck : public Behaviour<RemoteCheck> {
    QS_COMPONENT(RemoteCheck)
public:
    struct userAttributes {};
    struct appAttributes {};

    // The switches as they stand: what the last ApplyRemoteSettings stored, unless changed since.
    static RemoteSwitches lastApplied();

protected:
    void Start() override;

private:
    Routine StartUp();
    ServiceOperationPtr InitializeRemoteConfigAsync();
    Routine InitializeRemoteConfig(ServiceOperationPtr operation);
    void ApplyRemoteSettings(const ConfigResponse& configResponse);
};

} // namespace qs
