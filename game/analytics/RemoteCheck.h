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

// The nine switches as the remote configuration sets them.
struct RemoteSwitches {
    bool EnableAllAds = true;
    bool CanAppOpen = true;
    int AdsPriority_Reward = 1;
    int AdsPriority_Interstitial = 1;
    int AdsPriority_MREC = 1;
    int AdsPriority_Banner = 1;
    bool Collapsible_Banner = false;
    bool EnableTestIDS = false;
    bool useInternetCheck = true;
};

class RemoteCheck : public Behaviour<RemoteCheck> {
    QS_COMPONENT(RemoteCheck)
public:
    struct userAttributes {};
    struct appAttributes {};

    // What the last ApplyRemoteSettings stored, for the trace and tests.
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
