#pragma once
// One guard's behaviour.

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/view/Animator.h"
#include "engine/view/ImpulseSource.h"
#include "engine/view/ParticleSystem.h"
#include "game/enemies/Bullet.h"
#include "game/enemies/FieldOfView.h"

namespace qs {

class EnemyAI : public Behaviour<EnemyAI> {
    QS_COMPONENT(EnemyAI)
public:
    Ref<NavMeshAgent> enemyAI;
    Ref<Animator> animator;
    Ref<FieldOfView> LineOfSight;
    // Muzzle point: bullets start at its position and rotation.
    Ref<Transform> BulletPos;
    Ref<Bullet> bulletPrefab;
    AudioClipPtr GunShotSound;
    // Pursuit seconds needed between two shots.
    float FireRate = 1.f;
    float DefaultSpeed = 2.f;
    float DefaultAcceleration = 9.f;
    float DefaultAngularSpeed = 280.f;
    float OnDetectSpeed = 5.f;
    float OnDetectAcceleration = 100.f;
    float OnDetectAngularSpeed = 1000.f;
    Ref<ParticleSystem> MuzzleSparkParticle;

private:
    // Pursuit time gathered since the last shot.
    float fireTime = 0.f;

public:
    Ref<ImpulseSource> impulseSource;
    // Forced pursuit left, seconds: the guard chases the player without needing to see them.
    float ForceActiveAI = 0.f;
    // Alerted search left, seconds.
    float FastPatrol = 0.f;

    // Alert: one second of forced pursuit, then six of search.
    void ActiveEnemy();
    // A random reachable point near the guard, or the guard's own position when the mesh has none.
    Vector3 RandomNavmeshLocation(float radius);

    float FireTime() const { return fireTime; }

protected:
    void Awake() override;
    void Update() override;

private:
    void SetAgentSettings(float speed, float acceleration, float angularSpeed, float stoppingDistance);
    void Shoot(Transform& target);

    // Picks the next patrol point and heads there.
    void Patrol(NavMeshAgent& agent);

    // What this guard has reported: each condition once, not every frame.
    enum : unsigned { kReportedNoAgent = 1u, kReportedOffMesh = 2u, kReportedNoDestination = 4u };
    unsigned m_reported = 0;
};

} // namespace qs
