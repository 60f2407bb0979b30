#pragma once
// The consent SDK's information calls: refresh what is known about the
// player's consent, then ask whether a form exists and what the status is.

#include "engine/core/Object.h"
#include "sdk/consent/ConsentTypes.h"

namespace qs {

class ConsentInformation {
public:
    // The completion gets an error or none; it is dropped if `owner` is gone by then.
    static void Update(const ConsentRequestParameters& request,
                       std::function<void(std::optional<FormError>)> completion,
                       const Object* owner = nullptr);
    static bool IsConsentFormAvailable();
    static qs::ConsentStatus ConsentStatus();
};

} // namespace qs
