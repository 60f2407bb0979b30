#pragma once
// The pickup a kill drops: it settles for half a second, then flies into the player and vanishes.

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"

namespace qs {

class Diamond : public Behaviour<Diamond> {
    QS_COMPONENT(Diamond)
public:
    AudioClipPtr DiamondCollectSound;
    bool canCollect = false;
    Ref<Rigidbody> rb;

protected:
    void Start() override;
    void OnTriggerStay(Collider& other) override;

private:
    Routine Settle();
};

} // namespace qs
