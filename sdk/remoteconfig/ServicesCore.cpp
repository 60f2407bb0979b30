#include "sdk/remoteconfig/ServicesCore.h"

#include "engine/core/MainThreadDispatcher.h"
#include "sdk/remoteconfig/AuthenticationService.h"

namespace qs {

namespace {
ServicesInitializationState g_state = ServicesInitializationState::Uninitialized;
std::optional<std::string> g_coreFailure;
} // namespace

ServiceOperationPtr ServicesCore::InitializeAsync() {
    auto op = std::make_shared<ServiceOperation>();
    if (g_state == ServicesInitializationState::Uninitialized)
        g_state = ServicesInitializationState::Initializing;
    MainThreadDispatcher::Post([op, failure = g_coreFailure] {
        if (failure) {
            if (g_state == ServicesInitializationState::Initializing)
                g_state = ServicesInitializationState::Uninitialized;
            op->Fail("services core: " + *failure);
            return;
        }
        g_state = ServicesInitializationState::Initialized;
        op->Succeed();
    });
    return op;
}

ServicesInitializationState ServicesCore::State() {
    return g_state;
}

void ServicesCore::SetFailure(std::optional<std::string> error) {
    g_coreFailure = std::move(error);
}

void ServicesCore::Reset() {
    g_state = ServicesInitializationState::Uninitialized;
    g_coreFailure.reset();
    AuthenticationService::Reset();
}

} // namespace qs
