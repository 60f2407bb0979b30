#include "sdk/remoteconfig/AuthenticationService.h"

#include "engine/core/MainThreadDispatcher.h"
#include "sdk/remoteconfig/ServicesCore.h"

namespace qs {

namespace {
bool g_signedIn = false;
std::optional<std::string> g_signInFailure;
} // namespace

bool AuthenticationService::IsSignedIn() {
    return g_signedIn;
}

ServiceOperationPtr AuthenticationService::SignInAnonymouslyAsync() {
    auto op = std::make_shared<ServiceOperation>();
    MainThreadDispatcher::Post([op, failure = g_signInFailure] {
        if (ServicesCore::State() != ServicesInitializationState::Initialized) {
            op->Fail("authentication: the services core is not initialised");
            return;
        }
        if (failure) {
            op->Fail("authentication: " + *failure);
            return;
        }
        g_signedIn = true;
        op->Succeed();
    });
    return op;
}

void AuthenticationService::SetFailure(std::optional<std::string> error) {
    g_signInFailure = std::move(error);
}

void AuthenticationService::Reset() {
    g_signedIn = false;
    g_signInFailure.reset();
}

} // namespace qs
