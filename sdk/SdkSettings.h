#pragma once
// Points the outside-service stand-ins at the game's settings file
// (settings.json in the data directory) and the command line: where the remote
// configuration comes from, the consent stand-in's settings and its status file.

#include "engine/core/AssetTree.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace qs {

struct SdkSettingsInput {
    // Empty when the game runs without a data directory.
    std::filesystem::path dataDir;
    // The packaged data, where the bundled remote settings are.
    AssetTree assets;
    // --remote-config, which wins over the settings file.
    std::string remoteConfigUrl;
    // Headless runs wait for the remote answer (within its time-outs) so they replay exactly.
    bool headless = false;
    // Whether the device has a network connection.
    std::function<bool()> reachable;
};

class SdkSettings {
public:
    static constexpr const char* kFileName = "settings.json";
    // A settings file is a few hundred bytes; anything past this is not one.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;
    // An unreadable file or value is named on the error log; the rest applies and the game goes on.
    static void Apply(const SdkSettingsInput& input);
};

} // namespace qs
