#pragma once
// The remote services' core, which every other remote service needs initialised
// first (signing in does). Initialising answers on the main thread at the next
// dispatcher drain; a test can make it fail.

#include "sdk/remoteconfig/ServiceOperation.h"

#include <optional>
#include <string>

namespace qs {

enum class ServicesInitializationState { Uninitialized, Initializing, Initialized };

class ServicesCore {
public:
    static ServiceOperationPtr InitializeAsync();
    static ServicesInitializationState State();

    // Injected failure for the next initialisations; nullopt succeeds.
    static void SetFailure(std::optional<std::string> error);
    static void Reset();
};

} // namespace qs
