#pragma once
// The player character's controller: picks with the pointer, walks, chases and
// kills guards, takes hits, shows its health as a colour and dies.

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/view/Animator.h"

#include <memory>
#include <vector>

namespace qs {

class Camera;
class GameInputs;
class InputActionCallbackContext;
class ImpulseSource;
class LineRendererSmooth;
class NavMeshAgent;
class SpriteRenderer;

class Player : public Behaviour<Player> {
    QS_COMPONENT(Player)
public:
    // Health at the start and after a revive.
    static constexpr int kFullHealth = 100;
    int Health = kFullHealth;
    Ref<Animator> animator;
    Ref<NavMeshAgent> agent;
    // Its position is the one measured for the kill distance.
    Ref<Transform> player;
    Ref<SpriteRenderer> PlayerSprite;
    Color OnFullHealth{1, 1, 1, 1};
    Color OnDeath{1, 0, 0, 1};
    AudioClipPtr KillSound;
    Ref<Camera> MainCamera;
    Ray ray;
    // Shared so the component stays copyable; a copy builds its own in Awake.
    std::shared_ptr<GameInputs> inputs;
    // Layers a pick can hit.
    unsigned mask = 0xFFFFFFFFu;
    // Layers whose objects die on contact with the player.
    unsigned Enemylayer = 0;
    // The chase target; empty when no guard is being chased.
    Ref<Transform> enemy;
    Ref<GameObject> DiamondPrefab;
    Ref<ImpulseSource> impulseSource;
    bool IsDead = false;
    Ref<GameObject> BloodSplat;
    Ref<LineRendererSmooth> lineRendererSmooth;
    // One entry per playable character, indexed by the selected character number.
    std::vector<AnimatorControllerPtr> PlayersAnimatorController;

    int PlayerHealth() const { return Health; }
    void TakeDamage(int damage);
    void Revived();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

private:
    // Picks once, without testing "Click"; the context is ignored.
    void PosSet(const InputActionCallbackContext& obj);
    void Pick();
    void Chase();
    void Kill(GameObject& victim);
    void KillEffects();
    void SpawnBloodSplat();
    void SetInputsEnabled(bool enabled);
};

} // namespace qs
