#pragma once
// The persistent watcher that shows its overlay, in every scene, while the device
// reports no network.

#include "engine/core/Engine.h"

namespace qs {

class NoInternetConnection : public Behaviour<NoInternetConnection> {
    QS_COMPONENT(NoInternetConnection)
public:
    Ref<GameObject> Panel;

protected:
    void Awake() override;
    void Update() override;
};

} // namespace qs
