#pragma once
// Anonymous sign-in to the remote services. Needs the services core initialised;
// answers on the main thread at the next dispatcher drain.

#include "sdk/remoteconfig/ServiceOperation.h"

#include <optional>
#include <string>

namespace qs {

class AuthenticationService {
public:
    static bool IsSignedIn();
    static ServiceOperationPtr SignInAnonymouslyAsync();

    static void SetFailure(std::optional<std::string> error);
    static void Reset();
};

} // namespace qs
