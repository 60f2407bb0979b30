#pragma once
// The tracer of a guard's shot: it races from the muzzle to the player and is removed a second later.

#include "engine/core/Engine.h"
#include "engine/view/TrailRenderer.h"

namespace qs {

class Bullet : public Behaviour<Bullet> {
    QS_COMPONENT(Bullet)
    QS_REUSABLE(Bullet)
public:
    Bullet() { RegisterInvoke("DestroyBullet", &Bullet::DestroyBullet); }

    Ref<Transform> PlayerPos;
    // World units per frame, not per second.
    float speed = 10.f;
    Ref<TrailRenderer> trail;

    void BulletInit(Transform* pos);

protected:
    void Update() override;

private:
    void DestroyBullet();
};

} // namespace qs
