/*
 * Merges the settings file and the caller's input into the consent and remote configuration
 * services. The file is parsed into one JSON object, which stays empty when there is nothing
 * usable to read, so the later steps need no separate failure path. Command-line values are
 * applied last.
 */
#include "sdk/SdkSettings.h"

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "sdk/consent/ConsentService.h"
#include "sdk/remoteconfig/RemoteConfigService.h"

#include <nlohmann/json.hpp>

namespace qs {

void SdkSettings::Apply(const SdkSettingsInput& input) {
    nlohmann::json settings = nlohmann::json::object();
    if (!input.dataDir.empty()) {
        auto path = input.dataDir / kFileName;
        FileResult file = DataFile::Read(path, kMaxFileBytes, FileScope::DataDirectory);
        if (file.ok()) {
            // With exceptions off, malformed text yields a discarded value, which the object check
            // below rejects along with arrays and plain numbers.
            settings = nlohmann::json::parse(file.bytes, nullptr, false);
            if (!settings.is_object()) {
                Log::Error("settings: {} is not a JSON object; its settings are ignored", path.string());
                settings = nlohmann::json::object();
            }
        } else if (file.status != FileStatus::Missing) {
            Log::Error("settings: cannot read {}: {}; its settings are ignored", path.string(), file.reason);
        }
        // Set even when settings.json is missing or unreadable, since it depends only on the
        // directory.
        ConsentService::Current().SetStatusFile(input.dataDir / "consent.json");
    }
    if (settings.contains("consent"))
        ConsentService::Current().Configure(settings["consent"]);

    RemoteConfigService& remote = RemoteConfigService::Instance();
    remote.settings().assets = input.assets;
    remote.settings().bundledDefault = "remoteconfig/default.json";
    if (auto it = settings.find("remoteConfigUrl"); it != settings.end()) {
        if (it->is_string())
            remote.settings().url = it->get<std::string>();
        else
            Log::Error("settings: \"remoteConfigUrl\" must be a text; the bundled remote settings are used");
    }
    // Must follow the file's value to override it; an empty string leaves that value in place.
    if (!input.remoteConfigUrl.empty())
        remote.settings().url = input.remoteConfigUrl;
    remote.settings().synchronous = input.headless;
    if (input.reachable)
        remote.SetReachabilityProvider(input.reachable);
}

} // namespace qs
