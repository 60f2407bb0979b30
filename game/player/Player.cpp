/*
 * Turns pointer presses into walking or chasing, and contact into kills. Each Update first picks,
 * which sets the destination and the chase target, then chases, then refreshes the path line and
 * the walking animation. A chase that gets close enough and a trigger contact both end in Kill,
 * which reports to the level manager and clears the target. Damage is separate: it lowers Health
 * and recolours the sprite until a later hit finds no health left.
 */
#include "game/player/Player.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventSystem.h"
#include "engine/platform/Application.h"
#include "engine/view/Camera.h"
#include "engine/view/ImpulseSource.h"
#include "engine/view/SpriteRenderer.h"
#include "game/enemies/EnemyAI.h"
#include "game/level/InGameManager.h"
#include "game/player/GameInputs.h"
#include "game/player/LineRendererSmooth.h"
#include "game/progress/PlayerSelectionPrefs.h"
#include "game/shell/SoundManager.h"

#include <stdexcept>

namespace qs {

namespace {

constexpr float kKillDistance = 1.0f;
// The largest finite float, so distance does not limit the pick ray.
constexpr float kPickDistance = 3.4028235e38f;
constexpr float kSplatHeight = 2.f;
// Exclusive bound: splats spin by 0 to 358 degrees.
constexpr int kSplatSpinEnd = 359;

} // namespace

// Missing pieces are logged rather than fatal, so the methods below test each reference before
// using it.
void Player::Awake() {
    int selected = PlayerSelectionPrefs::GetSelectedPlayer();
    if (selected >= 0 && selected < static_cast<int>(PlayersAnimatorController.size())) {
        if (Animator* a = animator.get())
            a->runtimeAnimatorController = PlayersAnimatorController[static_cast<size_t>(selected)];
    } else {
        Log::Error("player: no animator controller for character {}; keeping the current one", selected);
    }
    IsDead = false;
    impulseSource = GetComponent<ImpulseSource>();
    Application::SetTargetFrameRate(60);
    try {
        inputs = std::make_shared<GameInputs>();
    } catch (const std::exception& e) {
        // Drops a map that a copied component would still share with its source. Null then means
        // no input, which SetInputsEnabled, Update and Pick all check.
        inputs.reset();
        Log::Error("player: cannot build the input map: {}", e.what());
    }
    MainCamera = Camera::main();

    // A level without these still runs; the player just cannot do that part.
    if (!agent)
        Log::Error("player: no navigation agent set");
    if (!player)
        Log::Error("player: no character transform set");
    if (!MainCamera)
        Log::Error("player: no main camera in the scene");
}

void Player::SetInputsEnabled(bool enabled) {
    if (!inputs)
        return;
    if (enabled)
        inputs->Enable();
    else
        inputs->Disable();
}

void Player::OnEnable() {
    SetInputsEnabled(true);
}

void Player::OnDisable() {
    SetInputsEnabled(false);
}

void Player::OnDestroy() {
    SetInputsEnabled(false);
}

void Player::Update() {
    // A click that went down and up within the frame reads 0 by now and still aims the player.
    // A press on the HUD or a panel is theirs alone: it neither walks nor picks a guard to chase.
    if (inputs && !EventSystem::current().pressTaken()) {
        InputAction* click = inputs->MainInputs().Click();
        // A held press picks again every frame, so dragging keeps moving the destination, and
        // sliding off a guard onto other ground ends the chase.
        if (click->ReadValue<float>() > 0.f || click->WasPressedThisFrame())
            Pick();
    }
    // Runs without a press too, so a chase goes on after the pointer is released. Coming after
    // Pick, it acts on a new target in the same frame.
    Chase();

    NavMeshAgent* navAgent = agent.get();
    if (LineRendererSmooth* line = lineRendererSmooth.get()) {
        if (navAgent && navAgent->hasPath())
            line->SetLineRenderer(navAgent->path().corners);
        else
            line->DisableLineRenderer();
    }
    if (Animator* a = animator.get())
        a->SetFloat("Velocity", navAgent ? glm::length(navAgent->velocity()) : 0.f);
}

void Player::PosSet(const InputActionCallbackContext&) {
    Pick();
}

// Casts a ray from the pointer into the scene. A ray that hits nothing returns early and leaves
// the current destination and chase as they were.
void Player::Pick() {
    Camera* camera = MainCamera.get();
    if (!camera || !inputs)
        return;
    Vector2 pointer = inputs->MainInputs().ClickPos()->ReadValue<glm::vec2>();
    ray = camera->ScreenPointToRay(Vector3(pointer.x, pointer.y, 0.f));
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit, kPickDistance, mask) || !hit.collider)
        return;
    // Picking recognises guards by tag, while contact kills go by layer, so a guard needs both to
    // respond to both.
    if (hit.collider->gameObject().CompareTag("Enemy"))
        enemy = &hit.collider->transform();
    else
        enemy.Reset();
    // For a guard this point is soon replaced: Chase sends the agent to the guard's own position
    // in the same Update.
    if (NavMeshAgent* navAgent = agent.get())
        navAgent->SetDestination(hit.point);
}

void Player::Chase() {
    Transform* target = enemy.get();
    if (!target)
        return;
    // Set again every frame because the guard may move.
    if (NavMeshAgent* navAgent = agent.get())
        navAgent->SetDestination(target->position());
    Transform* self = player.get();
    if (!self)
        return;
    // Measured in all three axes, so a height difference counts too. A distance of exactly 1 does
    // not kill yet; 0.99 does.
    float d = glm::length(self->position() - target->position());
    if (d >= kKillDistance)
        return;
    Kill(target->gameObject());
}

void Player::OnTriggerEnter(Collider& other) {
    GameObject& victim = other.gameObject();
    // Enemylayer holds one bit per layer: layer 6 matches when bit 6 (0x40) is set. The default of
    // 0 matches nothing, and the shift is defined only for layers 0 to 31.
    if (((Enemylayer >> victim.layer()) & 1u) == 0)
        return;
    Kill(victim);
}

// Both kill paths deactivate the enemy before anything else, so it cannot die twice.
void Player::Kill(GameObject& victim) {
    victim.SetActive(false);
    if (InGameManager* manager = InGameManager::instance.get())
        manager->RemoveEnemy(victim.GetComponent<EnemyAI>());
    else
        Log::Error("player: no level manager to report a kill to");
    // Ends the chase even if the victim was a different guard touched on the way.
    enemy.Reset();
    KillEffects();
}

// The diamond and the splat appear at this object's position, not at the victim's. Each effect is
// optional and does not hold back the others.
void Player::KillEffects() {
    if (GameObject* diamond = DiamondPrefab.get())
        Engine::current().Instantiate(*diamond, transform().position(), Math::Identity());
    else
        Log::Error("player: no diamond template set");
    SpawnBloodSplat();
    if (ImpulseSource* impulse = impulseSource.get())
        impulse->GenerateImpulse();
    if (SoundManager* sound = SoundManager::instance.get())
        sound->PlaySound(KillSound, 1);
}

void Player::SpawnBloodSplat() {
    GameObject* splat = BloodSplat.get();
    if (!splat) {
        Log::Error("player: no blood splat template set");
        return;
    }
    Vector3 position = transform().position() + Vector3(0.f, kSplatHeight, 0.f);
    auto spin = static_cast<float>(Random::Range(0, kSplatSpinEnd));
    // The spin is added to the template's own angles, so its tilt is kept and only z varies.
    Quaternion rotation = Math::Euler(splat->transform().eulerAngles() + Vector3(0.f, 0.f, spin));
    Engine::current().Instantiate(*splat, position, rotation);
}

// With 100 health and hits of 50, the first leaves 50, the second leaves 0 with the player still
// alive, and the third kills without subtracting anything. IsDead makes later hits do nothing, so
// the death is reported once until a revive.
void Player::TakeDamage(int damage) {
    if (IsDead)
        return;
    // The death test comes before the damage: the hit that reaches 0 leaves the player alive.
    if (Health <= 0) {
        if (InGameManager* manager = InGameManager::instance.get())
            manager->Dead();
        else
            Log::Error("player: no level manager to report the death to");
        IsDead = true;
        gameObject().SetActive(false);
        SpawnBloodSplat();
        Trace::Emit("death");
        return;
    }
    SpawnBloodSplat();
    Health -= damage;
    // Health can drop below 0, hence the clamp. The casts avoid integer division, which would give
    // 0 for everything under 100; 25 health gives 0.25, a quarter of the way from OnDeath to
    // OnFullHealth.
    float t = Math::Clamp01(static_cast<float>(Health) / static_cast<float>(kFullHealth));
    if (SpriteRenderer* sprite = PlayerSprite.get())
        sprite->color = Math::Lerp(OnDeath, OnFullHealth, t);
    // The line's fields are only built when somebody listens: building them allocates.
    if (Trace::enabled())
        Trace::Emit("damage", {{"health", Health}});
}

// Resets state only: the object that death deactivated is not activated here. IsDead has to be
// cleared or TakeDamage would ignore every hit.
void Player::Revived() {
    IsDead = false;
    Health = kFullHealth;
    if (SpriteRenderer* sprite = PlayerSprite.get())
        sprite->color = OnFullHealth;
}

} // namespace qs
