#pragma once
// The consent SDK's value types: the request for an information update with its
// debug settings, the consent status, and the SDK's error objects.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qs {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

// 1 places the listed test devices in the European Economic Area, 2 outside it, 0 leaves geography alone.
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentDebugSettings {
    qs::DebugGeography DebugGeography = qs::DebugGeography::Disabled;
    std::vector<std::string> TestDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool TagForUnderAgeOfConsent = false;
    qs::ConsentDebugSettings ConsentDebugSettings;
};

struct FormError {
    int ErrorCode = 0;
    std::string Message;
    // How the error describes itself on the logs.
    std::string ToString() const { return "FormError " + std::to_string(ErrorCode) + ": " + Message; }
};

// What the user did with the form.
enum class ConsentAnswer { Consent, DoNotConsent, Close };

} // namespace qs
