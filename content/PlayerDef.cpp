/*
 * Assembles the player's game object from a PlayerDef and hands back its Player component. The
 * body comes first: transform, optional navigation agent, trigger capsule and kinematic rigidbody.
 * If the definition carries a look, the character model, health ring and path line are made next,
 * and their pointers are wired into the Player. The path markers come last because they read the
 * line from the finished Player. Without a look, the object still has its collider and Player but
 * nothing from this code to draw.
 */
#include "content/PlayerDef.h"

#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/view/Animator.h"
#include "engine/view/CharacterModel.h"
#include "engine/view/ImpulseSource.h"
#include "engine/view/LineRenderer.h"
#include "engine/view/SpriteRenderer.h"
#include "game/player/LineRendererSmooth.h"
#include "game/player/PathMarkers.h"
#include "game/player/Player.h"

namespace qs {

namespace {

// The ring lies flat just above the ground.
constexpr float kRingLift = 0.02f;

// The player's look: its character model, the health ring and the path line, wired into the Player.
struct LookParts {
    // Both stay null when the definition has no look, and the Player receives those nulls as they
    // are.
    SpriteRenderer* ring = nullptr;
    LineRendererSmooth* path = nullptr;
};
LookParts AddLook(Engine& engine, GameObject& o, const PlayerLook& look) {
    // This has to run first, because the next line fetches the CharacterModel from the same object
    // and uses it without a null check.
    AddCharacterLook(o, look.character);
    o.GetComponent<CharacterModel>()->showsFacing = true;

    auto& ring = engine.CreateGameObject("Health");
    ring.transform().SetParent(&o.transform(), false);
    ring.transform().SetLocalPosition({0.f, kRingLift, 0.f});
    // A quarter turn about x tips the upright sprite onto the ground plane.
    ring.transform().SetLocalRotation(Math::Euler(90.f, 0.f, 0.f));
    auto& sprite = ring.AddComponent<SpriteRenderer>();
    sprite.shape = SpriteShape::Ring;
    sprite.size = {look.ringSize, look.ringSize};

    // Unlike the ring, this object gets no parent, so the player's movement and turning do not
    // carry the line along.
    auto& pathObject = engine.CreateGameObject("Path");
    auto& line = pathObject.AddComponent<LineRenderer>();
    line.width = look.pathWidth;
    line.color = look.pathColor;
    line.roundJoins = true;
    return {&sprite, &pathObject.AddComponent<LineRendererSmooth>()};
}

// The ring where the path ends and the mark on a chased guard: ground decals, drawn only.
void AddPathMarkers(Engine& engine, Player& player, const PlayerLook& look) {
    auto& root = engine.CreateGameObject("PathMarkers");
    root.SetCosmetic(true);
    auto& markers = root.AddComponent<PathMarkers>();
    markers.player = &player;
    markers.line = player.lineRendererSmooth ? player.lineRendererSmooth->GetComponent<LineRenderer>() : nullptr;
    // Makes one flat decal under the root and returns its sprite. Each starts inactive, so nothing
    // shows until its object is activated.
    auto decal = [&](const char* name, SpriteShape shape, std::optional<DecalShape> over, glm::vec4 color) {
        auto& o = engine.CreateGameObject(name);
        o.transform().SetParent(&root.transform(), false);
        o.transform().SetRotation(Math::Euler(90.f, 0.f, 0.f));
        auto& sprite = o.AddComponent<SpriteRenderer>();
        sprite.shape = shape;
        sprite.decal = over;
        sprite.color = Color{color.r, color.g, color.b, color.a};
        o.SetActive(false);
        return &sprite;
    };
    const glm::vec4 path = look.pathColor;
    // The ring and halo take the path's red, green and blue but set their own alpha, so a
    // translucent path line still ends in an opaque ring.
    markers.EndRing = decal("PathEndRing", SpriteShape::Ring, std::nullopt, {path.r, path.g, path.b, 1.f});
    markers.EndHalo = decal("PathEndHalo", SpriteShape::Ring, std::nullopt, {path.r, path.g, path.b, 0.5f});
    markers.TargetRing = decal("TargetRing", SpriteShape::Ring, std::nullopt, look.targetColor);
    for (int i = 0; i < 3; ++i)
        markers.Chevrons.emplace_back(decal("TargetChevron", SpriteShape::Rect, DecalShape::Arrow, look.targetColor));
}

} // namespace

Player& BuildPlayer(Engine& engine, const PlayerDef& def) {
    auto& o = engine.CreateGameObject("Player");
    o.SetTag("Player");
    o.SetLayer(def.layer);
    o.transform().SetPosition(def.position);
    o.transform().SetRotation(Math::Euler(0.f, def.yaw, 0.f));

    // Stays null for a player that does not walk, and is passed to the Player that way.
    NavMeshAgent* agent = nullptr;
    if (def.walks) {
        agent = &o.AddComponent<NavMeshAgent>();
        agent->speed = 6.f;
        agent->acceleration = 40.f;
        agent->angularSpeed = 900.f;
        agent->radius = 0.5f;
    }
    // Height 2 centred at y = 1 makes the capsule span 0 to 2 above the object's origin. Its
    // radius is 0.05 wider than the agent's.
    auto& contact = o.AddComponent<CapsuleCollider>();
    contact.isTrigger = true;
    contact.radius = 0.55f;
    contact.height = 2.f;
    contact.center = {0.f, 1.f, 0.f};
    // Kinematic, so contacts with the static guards are reported.
    o.AddComponent<Rigidbody>().SetKinematic(true);
    o.AddComponent<ImpulseSource>().amplitude = 0.3f;
    auto& animator = o.AddComponent<Animator>();
    const LookParts look = def.look ? AddLook(engine, o, *def.look) : LookParts{};

    auto& player = o.AddComponent<Player>();
    player.animator = &animator;
    player.agent = agent;
    player.player = &o.transform();
    player.PlayerSprite = look.ring;
    if (def.look) {
        player.OnFullHealth = def.look->fullHealth;
        // The ring starts at the full-health colour; the player changes it only on hits and revives.
        look.ring->color = player.OnFullHealth;
        player.OnDeath = def.look->death;
        player.PlayersAnimatorController = CharacterLooks::Controllers();
    }
    player.KillSound = def.killSound;
    player.mask = def.pickMask;
    player.Enemylayer = def.enemyMask;
    player.DiamondPrefab = def.diamond;
    player.BloodSplat = def.bloodSplat;
    player.lineRendererSmooth = look.path;
    // Must follow the lineRendererSmooth assignment, or the markers would be given a null line.
    if (def.look)
        AddPathMarkers(engine, player, *def.look);
    return player;
}

} // namespace qs
