#pragma once
// The remote configuration service: an internet check, a fetch of the
// application configuration, and a notification when the fetch has completed.
// The document comes from an HTTP URL (fetched on a worker thread, with time-outs
// and a size limit) or from a file; with nothing configured, the bundled default
// file answers. A fetch that fails still completes: the error goes to the error
// log (what and where), the configuration is left empty and every key takes its
// caller's default. The completion reaches the game through the main-thread
// dispatcher.

#include "engine/core/AssetTree.h"
#include "engine/core/Object.h"
#include "sdk/remoteconfig/RuntimeConfig.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qs {

enum class ConfigRequestStatus { None, Pending, Success, Failed };
enum class ConfigOrigin { Default, Cached, Remote };

struct ConfigResponse {
    ConfigRequestStatus requestStatus = ConfigRequestStatus::None;
    ConfigOrigin requestOrigin = ConfigOrigin::Default;
    // What went wrong, for a failed fetch.
    std::string error;
};

struct RemoteConfigSettings {
    // An http:// URL or a file path; empty uses bundledDefault.
    std::string url;
    // The settings the game ships, a name in the packaged data ("remoteconfig/default.json").
    AssetTree assets = AssetTree::Packaged();
    std::string bundledDefault;
    std::chrono::milliseconds connectTimeout{2000};
    std::chrono::milliseconds readTimeout{3000};
    // The whole exchange, however slowly the bytes trickle in.
    std::chrono::milliseconds totalTimeout{5000};
    // Fetch on the calling thread (still bounded by the time-outs), so a headless run sees the answer
    // in the same frame every time; a window keeps playing while a worker thread waits.
    bool synchronous = false;
    // Injected failure of the fetch request itself (it is then not made at all).
    std::optional<std::string> requestFailure;
};

class RemoteConfigService {
public:
    using FetchHandler = std::function<void(const ConfigResponse&)>;

    // The current engine's service.
    static RemoteConfigService& Instance();
    ~RemoteConfigService();

    RemoteConfigSettings& settings() { return m_settings; }
    // Reachability as the platform sees it; without a provider the connection counts as available.
    void SetReachabilityProvider(std::function<bool()> provider) { m_reachable = std::move(provider); }
    bool CheckForInternetConnection() const { return !m_reachable || m_reachable(); }

    // Subscribers stay for the run; one whose owner is gone is skipped.
    void SubscribeFetchCompleted(const Object* owner, FetchHandler handler);
    // Starts a fetch; false (with `error` set) when the request cannot be made.
    template <class UserAttributes, class AppAttributes>
    bool FetchConfigs(UserAttributes, AppAttributes, std::string* error = nullptr) {
        return StartFetch(error);
    }
    const RuntimeConfig& appConfig() const { return m_appConfig; }

    // Waits for a fetch in flight, drops the subscribers, the configuration and the settings.
    void Reset();
    // Waits for a fetch in flight (its completion is still delivered through the dispatcher).
    void WaitForFetch();

private:
    struct Subscriber {
        std::weak_ptr<LifeBlock> life;
        bool owned;
        FetchHandler handler;
    };
    struct FetchResult {
        std::optional<nlohmann::json> document;
        RemoteConfigOutOfRange outOfRange;
        ConfigOrigin origin = ConfigOrigin::Default;
        std::string error;
    };

    bool StartFetch(std::string* error);
    static FetchResult Fetch(const RemoteConfigSettings& settings);
    void Complete(FetchResult result, const std::string& where);

    RemoteConfigSettings m_settings;
    std::function<bool()> m_reachable;
    std::vector<Subscriber> m_subscribers;
    RuntimeConfig m_appConfig;
    std::thread m_worker;
};

} // namespace qs
