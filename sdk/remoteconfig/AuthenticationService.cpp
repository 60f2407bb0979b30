/*
 * Holds a signed-in flag and an optional injected failure, and completes sign-in through a posted
 * task. SignInAnonymouslyAsync returns its operation at once; the task later fails it, or sets the
 * flag and then succeeds it.
 */
#include "sdk/remoteconfig/AuthenticationService.h"

#include "engine/core/EngineLocal.h"
#include "engine/core/MainThreadDispatcher.h"
#include "sdk/remoteconfig/ServicesCore.h"

namespace qs {

namespace {
struct SignInState {
    bool signedIn = false;
    std::optional<std::string> failure;
};
EngineLocal<SignInState> s_signIn;
} // namespace

bool AuthenticationService::IsSignedIn() {
    return s_signIn->signedIn;
}

ServiceOperationPtr AuthenticationService::SignInAnonymouslyAsync() {
    auto op = std::make_shared<ServiceOperation>();
    // The failure is copied at the call, while the core's state is read when the task runs, so
    // initialisation that finishes in between still counts. A failed attempt leaves the flag as it
    // was.
    MainThreadDispatcher::Post([op, failure = s_signIn->failure] {
        if (ServicesCore::State() != ServicesInitializationState::Initialized) {
            op->Fail("authentication: the services core is not initialised");
            return;
        }
        if (failure) {
            op->Fail("authentication: " + *failure);
            return;
        }
        s_signIn->signedIn = true;
        op->Succeed();
    });
    return op;
}

void AuthenticationService::SetFailure(std::optional<std::string> error) {
    s_signIn->failure = std::move(error);
}

void AuthenticationService::Reset() {
    s_signIn->signedIn = false;
    s_signIn->failure.reset();
}

} // namespace qs
