/*
 * Fetches the remote settings at start and copies them into the AdsHandler switches. With a
 * connection, StartUp first waits for the services and the sign-in, which run in a second
 * coroutine that reports through a shared ServiceOperation; without one it goes straight on. It
 * then subscribes ApplyRemoteSettings and requests the fetch. Each completed fetch overwrites both
 * the AdsHandler switches and the copy that lastApplied returns.
 */
#include "game/analytics/RemoteCheck.h"

#include "engine/core/EngineLocal.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "game/ads/AdsHandler.h"
#include "sdk/remoteconfig/AuthenticationService.h"
#include "sdk/remoteconfig/ServicesCore.h"

namespace qs {

namespace {
EngineLocal<RemoteSwitches> s_lastApplied;
} // namespace

RemoteSwitches RemoteCheck::lastApplied() {
    // The caller gets a copy, so a later fetch does not change the values it holds.
    return *s_lastApplied;
}

void RemoteCheck::Start() {
    StartCoroutine(StartUp());
}

Routine RemoteCheck::StartUp() {
    RemoteConfigService& service = RemoteConfigService::Instance();
    if (service.CheckForInternetConnection()) {
        ServiceOperationPtr init = InitializeRemoteConfigAsync();
        // Polled rather than awaited with Until: this compiler destroys a capturing predicate
        // inside a co_await expression twice, which would drop the operation early.
        while (!init->done())
            co_await NextFrame();
        if (init->failed()) {
            Log::Error("remoteconfig: start-up stopped: {}; the remote settings keep their current values",
                       init->error());
            co_return;
        }
    }
    // The subscription comes before the request, so even a response that arrives at once finds its
    // handler.
    service.SubscribeFetchCompleted(
        this, [this](const ConfigResponse& response) { ApplyRemoteSettings(response); });
    std::string error;
    if (!service.FetchConfigs(userAttributes{}, appAttributes{}, &error))
        Log::Error("remoteconfig: the fetch could not be requested: {}; the remote settings keep their "
                   "current values",
                   error);
}

ServiceOperationPtr RemoteCheck::InitializeRemoteConfigAsync() {
    auto operation = std::make_shared<ServiceOperation>();
    // The operation is handed back while the coroutine may still be running; shared ownership
    // keeps it alive for both the coroutine and the caller that polls it.
    StartCoroutine(InitializeRemoteConfig(operation));
    return operation;
}

// The pointer is taken by value so that the coroutine keeps its own share across frames. Every way
// out has to call Fail or Succeed first, because StartUp polls done() and would otherwise wait
// without end.
Routine RemoteCheck::InitializeRemoteConfig(ServiceOperationPtr operation) {
    ServiceOperationPtr core = ServicesCore::InitializeAsync();
    while (!core->done())
        co_await NextFrame();
    if (core->failed()) {
        operation->Fail(core->error());
        co_return;
    }
    // A player who is already signed in keeps that session; the anonymous sign-in runs only when
    // there is none.
    if (!AuthenticationService::IsSignedIn()) {
        ServiceOperationPtr signIn = AuthenticationService::SignInAnonymouslyAsync();
        while (!signIn->done())
            co_await NextFrame();
        if (signIn->failed()) {
            operation->Fail(signIn->error());
            co_return;
        }
    }
    operation->Succeed();
}

void RemoteCheck::ApplyRemoteSettings(const ConfigResponse& configResponse) {
    Log::Debug(" ---- InitializeRemoteConfigAsync: {}",
               AuthenticationService::IsSignedIn() ? "True" : "False");
    // The values come from the service's appConfig, while the response supplies just the status
    // for the trace. The status is not a condition, so a failed fetch also stores whatever
    // appConfig gives at that moment.
    const RuntimeConfig& config = RemoteConfigService::Instance().appConfig();
    RemoteSwitches& s = *s_lastApplied;
    // In the table's order, each stored at once.
    AdsHandler::EnableAllAds = s.EnableAllAds = config.GetBool("EnableAllAds", true);
    // The remote key is "AppOpen" although the switch is called CanAppOpen; the trace below uses
    // the key's spelling.
    AdsHandler::CanAppOpen = s.CanAppOpen = config.GetBool("AppOpen", true);
    AdsHandler::AdsPriority_Reward = s.AdsPriority_Reward = config.GetInt("AdsPriority_Reward", 1);
    AdsHandler::AdsPriority_Interstitial = s.AdsPriority_Interstitial =
        config.GetInt("AdsPriority_Interstitial", 1);
    AdsHandler::AdsPriority_MREC = s.AdsPriority_MREC = config.GetInt("AdsPriority_MREC", 1);
    AdsHandler::AdsPriority_Banner = s.AdsPriority_Banner = config.GetInt("AdsPriority_Banner", 1);
    AdsHandler::Collapsible_Banner = s.Collapsible_Banner = config.GetBool("Collapsible_Banner", false);
    AdsHandler::EnableTestIDS = s.EnableTestIDS = config.GetBool("EnableTestIDS", false);
    AdsHandler::useInternetCheck = s.useInternetCheck = config.GetBool("useInternetCheck", true);
    Trace::Emit(
        "remote_config",
        {{"status", configResponse.requestStatus == ConfigRequestStatus::Success ? "success" : "failed"},
         {"EnableAllAds", s.EnableAllAds},
         {"AppOpen", s.CanAppOpen},
         {"AdsPriority_Reward", s.AdsPriority_Reward},
         {"AdsPriority_Interstitial", s.AdsPriority_Interstitial},
         {"AdsPriority_MREC", s.AdsPriority_MREC},
         {"AdsPriority_Banner", s.AdsPriority_Banner},
         {"Collapsible_Banner", s.Collapsible_Banner},
         {"EnableTestIDS", s.EnableTestIDS},
         {"useInternetCheck", s.useInternetCheck}});
}

} // namespace qs
