/*
 * Drives the start-up state of the services core and reports each attempt through a
 * ServiceOperation. InitializeAsync marks the state Initializing at once and posts the outcome to
 * the main-thread dispatcher, so the caller holds the operation before it is done.
 */
#include "sdk/remoteconfig/ServicesCore.h"

#include "engine/core/EngineLocal.h"
#include "engine/core/MainThreadDispatcher.h"
#include "sdk/remoteconfig/AuthenticationService.h"

namespace qs {

namespace {
struct CoreState {
    ServicesInitializationState state = ServicesInitializationState::Uninitialized;
    std::optional<std::string> failure;
};
EngineLocal<CoreState> s_core;
} // namespace

ServiceOperationPtr ServicesCore::InitializeAsync() {
    auto op = std::make_shared<ServiceOperation>();
    if (s_core->state == ServicesInitializationState::Uninitialized)
        s_core->state = ServicesInitializationState::Initializing;
    // The failure is copied at the call, so a later SetFailure does not change an attempt already
    // posted.
    MainThreadDispatcher::Post([op, failure = s_core->failure] {
        if (failure) {
            // Only a pending start is rolled back: after one attempt has succeeded, a later
            // failing one leaves the state Initialized.
            if (s_core->state == ServicesInitializationState::Initializing)
                s_core->state = ServicesInitializationState::Uninitialized;
            op->Fail("services core: " + *failure);
            return;
        }
        s_core->state = ServicesInitializationState::Initialized;
        op->Succeed();
    });
    return op;
}

ServicesInitializationState ServicesCore::State() {
    return s_core->state;
}

void ServicesCore::SetFailure(std::optional<std::string> error) {
    s_core->failure = std::move(error);
}

void ServicesCore::Reset() {
    s_core->state = ServicesInitializationState::Uninitialized;
    s_core->failure.reset();
    AuthenticationService::Reset();
}

} // namespace qs
