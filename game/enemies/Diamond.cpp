/*
 * Runs a dropped pickup's life: a coroutine holds collection back while physics lets it fall, then
 * freezes it. From then on trigger callbacks with the player pull it in until it is close enough
 * to switch itself off and play its sound.
 */
#include "game/enemies/Diamond.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "game/shell/SoundManager.h"

namespace qs {

void Diamond::Start() {
    StartCoroutine(Settle());
}

Routine Diamond::Settle() {
    rb = GetComponent<Rigidbody>();
    if (!rb)
        Log::Error("Diamond: {} has no Rigidbody; it cannot be held still", gameObject().name());
    canCollect = false;
    co_await Seconds(0.5f);
    // Kinematic before collectable: once the flight sets positions directly, gravity and
    // collisions must no longer move the body as well.
    if (Rigidbody* body = rb.get())
        body->SetKinematic(true);
    canCollect = true;
}

void Diamond::OnTriggerStay(Collider& other) {
    if (!canCollect || !other.gameObject().CompareTag("Player"))
        return;
    Vector3 target = other.transform().position();
    // Inside a trigger callback the frame time is the fixed step: a flight of 10 units a second.
    transform().SetPosition(Math::MoveTowards(transform().position(), target, Time::deltaTime() * 10.f));
    // The object goes inactive rather than being destroyed.
    if (glm::distance(transform().position(), target) < 0.1f) {
        gameObject().SetActive(false);
        Trace::Emit("diamond_collected", {{"diamond", gameObject().name()}});
        if (SoundManager* sound = SoundManager::instance.get())
            sound->PlaySound(DiamondCollectSound, 1.f);
    }
}

} // namespace qs
