/*
 * Assembles a guard as a small tree of objects: a root that moves, collides and thinks, a view
 * cone, a muzzle and, when the eyes are raised, an eye between root and cone. The parts are made
 * first and the EnemyAI is then given pointers to them, so a new part it needs must exist before
 * that wiring. The look is optional, and without one the same tree is built with nothing to draw
 * the guard or the cone.
 */
#include "content/GuardDef.h"

#include "content/LevelData.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/view/Animator.h"
#include "engine/view/CharacterModel.h"
#include "engine/view/ImpulseSource.h"
#include "engine/view/MeshFilter.h"
#include "engine/view/ParticleSystem.h"
#include "game/enemies/Bullet.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/FieldOfView.h"
#include "game/enemies/GuardAlertView.h"

namespace qs {

namespace {

// The cone lies just above the ground, so the ground never hides it.
constexpr float kConeLift = 0.03f;

// The guard's look: its character model, and its cone's renderer on the cone object.
void AddLook(GameObject& guard, const GuardLook& look) {
    AddCharacterLook(guard, look.character);
}
void AddConeLook(GameObject& cone, const GuardLook& look) {
    cone.AddComponent<MeshRenderer>().material = look.cone;
}

// Gives the guard every tuning field: the def's own value or the field's default.
void ApplyTuning(EnemyAI& ai, FieldOfView& fov, const GuardDef& def) {
    // Walks the table of known fields, not the def's map, so each field is written even when the
    // def is silent about it; a name that is not in the table has no effect.
    for (const GuardTuningField& field : GuardTuningFields()) {
        const auto it = def.tuning.find(field.name);
        field.apply(ai, fov, it != def.tuning.end() ? it->second : field.defaultValue);
    }
}

} // namespace

EnemyAI& BuildGuard(Engine& engine, const GuardDef& def) {
    auto& o = engine.CreateGameObject(def.name);
    o.SetTag("Enemy");
    o.SetLayer(def.layer);
    o.transform().SetPosition(def.position);
    o.transform().SetRotation(Math::Euler(0.f, def.yaw, 0.f));

    o.AddComponent<NavMeshAgent>().radius = 0.5f;
    if (def.body) {
        auto& body = o.AddComponent<CapsuleCollider>();
        body.radius = 0.5f;
        body.height = 2.f;
        // Half the height, so the capsule runs from the feet at 0 up to 2.
        body.center = {0.f, 1.f, 0.f};
    }
    o.AddComponent<ImpulseSource>().amplitude = 0.15f;
    // Added even without a look, since the AI below is given a pointer to it.
    auto& animator = o.AddComponent<Animator>();
    if (def.look)
        AddLook(o, *def.look);

    // Whichever object this ends up naming carries both the sight and the cone, so the two share
    // one height and turn together.
    GameObject* eye = &o;
    if (def.eyeHeight != 0.f) {
        eye = &engine.CreateGameObject("Eye");
        eye->transform().SetParent(&o.transform(), false);
        eye->transform().SetLocalPosition({0.f, def.eyeHeight, 0.f});
    }
    auto& cone = engine.CreateGameObject("View Cone");
    cone.transform().SetParent(&eye->transform(), false);
    cone.transform().SetLocalPosition({0.f, kConeLift, 0.f});
    auto& coneFilter = cone.AddComponent<MeshFilter>();
    if (def.look)
        AddConeLook(cone, *def.look);
    auto& fov = eye->AddComponent<FieldOfView>();
    fov.targetMask = def.targetMask;
    fov.obstacleMask = def.obstacleMask;
    fov.viewMeshFilter = &coneFilter;
    if (def.look && def.look->floor) {
        // The rectangle's y is world z: x -5, y -10, width 10 and height 20 give the corners (-5,
        // -10) and (5, 10).
        const Rect& floor = *def.look->floor;
        fov.clipsToFloor = true;
        fov.floorMin = {floor.x, floor.y};
        fov.floorMax = {floor.x + floor.width, floor.y + floor.height};
    }

    auto& muzzle = engine.CreateGameObject("Muzzle");
    muzzle.transform().SetParent(&o.transform(), false);
    muzzle.transform().SetLocalPosition(def.muzzle);
    auto& sparks = muzzle.AddComponent<ParticleSystem>();

    auto& ai = o.AddComponent<EnemyAI>();
    ai.animator = &animator;
    ai.LineOfSight = &fov;
    ai.BulletPos = &muzzle.transform();
    ai.bulletPrefab = def.bullet;
    ai.GunShotSound = def.gunShot;
    ai.MuzzleSparkParticle = &sparks;
    // Needs both components to exist, as a tuning field may belong to the AI or to the sight.
    // Running after the assignments above, it has the last word on a field that both set.
    ApplyTuning(ai, fov, def);
    if (def.look && def.look->alarmCone) {
        auto& view = o.AddComponent<GuardAlertView>();
        view.guard = &ai;
        view.sight = &fov;
        // Found because this branch requires a look, and a look has already put a renderer on the
        // cone.
        view.cone = coneFilter.GetComponent<MeshRenderer>();
        view.model = o.GetComponent<CharacterModel>();
        view.calmColor = def.look->cone.color;
        view.alarmColor = *def.look->alarmCone;
        // Replaces the shading that came with the look's cone material, but only for guards with
        // an alarm colour; other cones keep theirs.
        if (view.cone)
            view.cone->material.shading = Shading::Area;
    }
    return ai;
}

} // namespace qs
