#pragma once
// Starts Firebase: asks it to check and fix its dependencies and, when they are
// available, turns analytics collection on, sets a 30-minute session and reports the
// start of the game ("first_open", on every start whose initialisation succeeds).

#include "engine/core/Engine.h"
#include "sdk/analytics/FirebaseSdk.h"

namespace qs {

class FirebaseInit : public Behaviour<FirebaseInit> {
    QS_COMPONENT(FirebaseInit)
public:
    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;

    void HandleInitialization();

protected:
    void Awake() override;

private:
    void InitializeFirebase();
};

} // namespace qs
