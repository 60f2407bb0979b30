/*
 * Start launches a coroutine that, given a connection, brings up the services core and the
 * sign-in, then subscribes to the fetch and requests it. The completed fetch walks one table of
 * keys and writes each value into AdsHandler's static switches. A failed sign-in ends the
 * coroutine before the subscription, so no switch is written; without a connection the sign-in is
 * skipped, yet the fetch is still requested.
 */
#include "game/analytics/RemoteCheck.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "game/ads/AdsHandler.h"
#include "sdk/remoteconfig/AuthenticationService.h"
#include "sdk/remoteconfig/ServicesCore.h"

namespace qs {

namespace {

// The remote keys in the order they are applied: what a missing or mistyped key gives, and the ad
// service's switch it sets (a flag or a number).
struct RemoteKey {
    const char* name;
    // For a flag, 0 means false and any other number true.
    int fallback;
    // Each row sets exactly one of the two pointers: ApplyRemoteSettings tests flag and otherwise
    // dereferences number, so a row with neither would dereference null.
    EngineValue<bool>* flag;
    EngineValue<int>* number;
};
const RemoteKey kRemoteKeys[] = {
    {"EnableAllAds", 1, &AdsHandler::EnableAllAds, nullptr},
    {"AppOpen", 1, &AdsHandler::CanAppOpen, nullptr},
    {"AdsPriority_Reward", 1, nullptr, &AdsHandler::AdsPriority_Reward},
    {"AdsPriority_Interstitial", 1, nullptr, &AdsHandler::AdsPriority_Interstitial},
    {"AdsPriority_MREC", 1, nullptr, &AdsHandler::AdsPriority_MREC},
    {"AdsPriority_Banner", 1, nullptr, &AdsHandler::AdsPriority_Banner},
    {"Collapsible_Banner", 0, &AdsHandler::Collapsible_Banner, nullptr},
    {"EnableTestIDS", 0, &AdsHandler::EnableTestIDS, nullptr},
    {"useInternetCheck", 1, &AdsHandler::useInternetCheck, nullptr},
};

} // namespace

// Filled by position, so the order must follow the fields of RemoteSwitches; two swapped flags
// would still compile.
RemoteSwitches RemoteCheck::lastApplied() {
    return {AdsHandler::EnableAllAds,       AdsHandler::CanAppOpen,
            AdsHandler::AdsPriority_Reward, AdsHandler::AdsPriority_Interstitial,
            AdsHandler::AdsPriority_MREC,   AdsHandler::AdsPriority_Banner,
            AdsHandler::Collapsible_Banner, AdsHandler::EnableTestIDS,
            AdsHandler::useInternetCheck};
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
    // Subscribed before the request goes out, so even an immediate completion finds its handler.
    service.SubscribeFetchCompleted(
        this, [this](const ConfigResponse& response) { ApplyRemoteSettings(response); });
    std::string error;
    if (!service.FetchConfigs(userAttributes{}, appAttributes{}, &error))
        Log::Error("remoteconfig: the fetch could not be requested: {}; the remote settings keep their "
                   "current values",
                   error);
}

// The caller polls the operation while the coroutine settles it, so every exit of
// InitializeRemoteConfig must call Fail or Succeed, or StartUp would wait forever.
ServiceOperationPtr RemoteCheck::InitializeRemoteConfigAsync() {
    auto operation = std::make_shared<ServiceOperation>();
    StartCoroutine(InitializeRemoteConfig(operation));
    return operation;
}

// Taken by value, so the coroutine's frame keeps its own reference to the operation across each
// suspension.
Routine RemoteCheck::InitializeRemoteConfig(ServiceOperationPtr operation) {
    ServiceOperationPtr core = ServicesCore::InitializeAsync();
    while (!core->done())
        co_await NextFrame();
    if (core->failed()) {
        operation->Fail(core->error());
        co_return;
    }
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

// The request status goes only into the trace: the table is applied whatever it says, and a key
// the configuration lacks takes its fallback, such as 1 for AdsPriority_Banner.
void RemoteCheck::ApplyRemoteSettings(const ConfigResponse& configResponse) {
    Log::Debug(" ---- InitializeRemoteConfigAsync: {}",
               AuthenticationService::IsSignedIn() ? "True" : "False");
    const RuntimeConfig& config = RemoteConfigService::Instance().appConfig();
    nlohmann::json traced = {
        {"status", configResponse.requestStatus == ConfigRequestStatus::Success ? "success" : "failed"}};
    // In the table's order, each stored at once.
    for (const RemoteKey& key : kRemoteKeys) {
        if (key.flag) {
            *key.flag = config.GetBool(key.name, key.fallback != 0);
            // Read back from the switch, so the trace shows what was stored.
            traced[key.name] = key.flag->get();
        } else {
            *key.number = config.GetInt(key.name, key.fallback);
            traced[key.name] = key.number->get();
        }
    }
    Trace::Emit("remote_config", traced);
}

} // namespace qs
