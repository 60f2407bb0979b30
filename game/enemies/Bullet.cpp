#include "game/enemies/Bullet.h"

namespace qs {

void Bullet::BulletInit(Transform* pos) {
    // The streak starts at the muzzle, not wherever the copy first appeared.
    if (TrailRenderer* t = trail.get())
        t->emitting = false;
    if (pos)
        transform().SetPositionAndRotation(pos->position(), pos->rotation());
    if (TrailRenderer* t = trail.get())
        t->emitting = true;
    Invoke("DestroyBullet", 1.f);
}

void Bullet::Update() {
    if (Transform* target = PlayerPos.get())
        transform().SetPosition(Math::MoveTowards(transform().position(), target->position(), speed));
}

void Bullet::DestroyBullet() {
    gameObject().engine().Destroy(gameObject());
}

} // namespace qs
