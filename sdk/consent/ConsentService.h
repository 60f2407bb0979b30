#pragma once
// The stand-in behind the consent SDK: where the player is, whether a form is
// configured, the status kept in its own file in the data directory, and
// errors a test or a settings file can inject. Completions reach the game
// through the main-thread dispatcher, never inside the call that asked.

#include "sdk/consent/ConsentFormPresenter.h"
#include "sdk/consent/ConsentTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace qs {

struct ConsentServiceSettings {
    // Where the player really is; the debug geography overrides it on listed test devices.
    bool inEea = false;
    bool formAvailable = true;
    // This device's hashed id, compared with the request's test-device list.
    std::string deviceHashedId = "5D1B2C8E4A7F90361C2E8B4D6F1A3E57";
    // Injected failures: an error for the next updates, form loads or shows.
    std::optional<FormError> updateError;
    std::optional<FormError> loadError;
    std::optional<FormError> showError;
};

class ConsentService {
public:
    // The current engine's stand-in; a fresh engine starts as a fresh install.
    static ConsentService& Current();

    ConsentServiceSettings& settings() { return m_settings; }
    // Reads the "consent" section of the game's settings file; an unusable value is named on the error
    // log and the rest still applies.
    void Configure(const nlohmann::json& section);
    // The file the status is kept in; empty keeps it in memory. Reads it at once.
    void SetStatusFile(const std::filesystem::path& path);
    // Back to a fresh install: defaults, no file, no answer, no presenter.
    void Reset();

    void SetPresenter(ConsentFormPresenter* presenter) { m_presenter = presenter; }
    ConsentFormPresenter* presenter() const { return m_presenter; }

    // The SDK's side, used by ConsentInformation and ConsentForm.
    std::optional<FormError> Update(const ConsentRequestParameters& parameters);
    ConsentStatus status() const { return m_status; }
    bool formAvailable() const { return m_settings.formAvailable; }
    void Answer(ConsentAnswer answer);
    // How often the form was put on screen, for tests.
    int formsShown() const { return m_formsShown; }
    void CountShown() { ++m_formsShown; }

private:
    void Save() const;
    void Load();

    ConsentServiceSettings m_settings;
    std::filesystem::path m_file;
    ConsentStatus m_status = ConsentStatus::Unknown;
    // The player's last answer, kept in the file: "granted", "denied" or empty.
    std::string m_choice;
    bool m_inEea = false;
    ConsentFormPresenter* m_presenter = nullptr;
    int m_formsShown = 0;
};

} // namespace qs
