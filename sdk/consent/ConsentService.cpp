/*
 * Keeps the player's consent choice and derives the consent status from it, the settings and the
 * request's debug options. SetStatusFile loads an earlier choice, but the status reflects it only
 * after the next successful Update. Answer stores a new choice and saves it. A file that cannot be
 * read or written is logged, and the service carries on with what it has in memory.
 */
#include "sdk/consent/ConsentService.h"

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <system_error>

namespace qs {

ConsentService& ConsentService::Current() {
    return Services::Current().Get<ConsentService>();
}

namespace {

// A consent record is one short line; anything past this is not one.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

// Null or false means no error, which lets a settings file clear one set earlier. A text becomes
// an error with code 1.
std::optional<FormError> ErrorFrom(const nlohmann::json& value, const char* key) {
    if (value.is_null() || (value.is_boolean() && !value.get<bool>()))
        return std::nullopt;
    if (value.is_string())
        return FormError{1, value.get<std::string>()};
    Log::Error("consent: settings \"{}\" must be a text or false; ignored", key);
    return std::nullopt;
}

} // namespace

void ConsentService::Configure(const nlohmann::json& section) {
    if (!section.is_object()) {
        Log::Error("consent: settings \"consent\" must be an object; the defaults stay");
        return;
    }
    // Keys that are absent keep their current value. For the first three the type is part of the
    // condition, so a wrong type falls through to the final branch and is logged.
    for (auto& [key, value] : section.items()) {
        if (key == "eea" && value.is_boolean())
            m_settings.inEea = value.get<bool>();
        else if (key == "formAvailable" && value.is_boolean())
            m_settings.formAvailable = value.get<bool>();
        else if (key == "deviceHashedId" && value.is_string())
            m_settings.deviceHashedId = value.get<std::string>();
        else if (key == "updateError")
            m_settings.updateError = ErrorFrom(value, "updateError");
        else if (key == "loadError")
            m_settings.loadError = ErrorFrom(value, "loadError");
        else if (key == "showError")
            m_settings.showError = ErrorFrom(value, "showError");
        else
            Log::Error("consent: settings \"{}\" is unknown or has the wrong type; ignored", key);
    }
}

void ConsentService::SetStatusFile(const std::filesystem::path& path) {
    m_file = path;
    Load();
}

void ConsentService::Reset() {
    *this = ConsentService();
}

void ConsentService::Load() {
    // Cleared first, so a choice from a previous file cannot survive when the new one is missing
    // or unusable.
    m_choice.clear();
    if (m_file.empty())
        return;
    FileResult file = DataFile::Read(m_file, kMaxFileBytes, FileScope::DataDirectory);
    // No file yet is the normal state before the first answer, so it is not logged.
    if (file.status == FileStatus::Missing)
        return;
    if (!file.ok()) {
        Log::Error("consent: cannot read {}: {}; consent will be asked again", m_file.string(), file.reason);
        return;
    }
    // With exceptions off, malformed text gives a discarded value, which fails the is_object test
    // and reaches the error below.
    auto doc = nlohmann::json::parse(file.bytes, nullptr, false);
    if (doc.is_object() && doc.contains("choice") && doc["choice"].is_string()) {
        std::string choice = doc["choice"].get<std::string>();
        // Update treats any non-empty choice as an answer, so unknown words must be kept out here.
        if (choice == "granted" || choice == "denied" || choice.empty()) {
            m_choice = choice;
            return;
        }
    }
    Log::Error("consent: {} is not a consent record; consent will be asked again", m_file.string());
}

void ConsentService::Save() const {
    if (m_file.empty())
        return;
    // Written beside the real file and moved over it, so a kill never leaves half a record.
    FileResult written = DataFile::Replace(m_file, nlohmann::json{{"choice", m_choice}}.dump() + '\n');
    if (!written.ok())
        Log::Error("consent: cannot write {}: {}; the answer is kept for this run only", m_file.string(),
                   written.reason);
}

std::optional<FormError> ConsentService::Update(const ConsentRequestParameters& parameters) {
    // Returns before anything changes, so the status of an earlier update stays.
    if (m_settings.updateError)
        return m_settings.updateError;
    const auto& debug = parameters.ConsentDebugSettings;
    const auto& ids = debug.TestDeviceHashedIds;
    bool testDevice = !m_settings.deviceHashedId.empty() &&
                      std::find(ids.begin(), ids.end(), m_settings.deviceHashedId) != ids.end();
    // Starts from the setting each time, so a debug override from an earlier request does not
    // linger.
    m_inEea = m_settings.inEea;
    if (testDevice && debug.DebugGeography == DebugGeography::EEA)
        m_inEea = true;
    else if (testDevice && debug.DebugGeography == DebugGeography::NotEEA)
        m_inEea = false;
    // Obtained means answered, not agreed: inside the EEA a stored "denied" gives Obtained too,
    // and only an empty choice gives Required.
    if (!m_inEea)
        m_status = ConsentStatus::NotRequired;
    else
        m_status = m_choice.empty() ? ConsentStatus::Required : ConsentStatus::Obtained;
    return std::nullopt;
}

void ConsentService::Answer(ConsentAnswer answer) {
    // Closing is no answer: choice, status and file stay as they were, so a Required status
    // remains Required.
    if (answer == ConsentAnswer::Close)
        return;
    m_choice = answer == ConsentAnswer::Consent ? "granted" : "denied";
    // Outside the EEA the status is left alone, but the choice is still saved and counts if a
    // later Update places the player inside.
    if (m_inEea)
        m_status = ConsentStatus::Obtained;
    Save();
}

} // namespace qs
