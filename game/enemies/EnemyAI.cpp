/*
 * Drives a guard frame by frame through three modes: chase a target, search fast after an alert,
 * or patrol slowly. A target comes from the level manager while an alert forces pursuit, otherwise
 * from the guard's own cone of vision. Chasing builds up the time a shot needs. A shot damages the
 * player at once, with the bullet as mere show, and alerts the listed guards through the manager,
 * which restarts their timers.
 */
#include "game/enemies/EnemyAI.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/navigation/NavMeshQuery.h"
#include "game/level/InGameManager.h"
#include "game/player/Player.h"
#include "game/shell/SoundManager.h"

namespace qs {

void EnemyAI::Awake() {
    impulseSource = GetComponent<ImpulseSource>();
    enemyAI = GetComponent<NavMeshAgent>();
}

void EnemyAI::ActiveEnemy() {
    // Assigned, not added, so repeated alerts restart both timers instead of stacking them.
    // FastPatrol runs down only in frames without a target, so its six seconds are still whole
    // when the forced second ends.
    ForceActiveAI = 1.f;
    FastPatrol = 6.f;
}

void EnemyAI::SetAgentSettings(float speed, float acceleration, float angularSpeed, float stoppingDistance) {
    if (NavMeshAgent* agent = enemyAI.get()) {
        agent->speed = speed;
        agent->acceleration = acceleration;
        agent->angularSpeed = angularSpeed;
        agent->stoppingDistance = stoppingDistance;
    }
}

void EnemyAI::Update() {
    NavMeshAgent* agent = enemyAI.get();
    if (!agent && !(m_reported & kReportedNoAgent)) {
        m_reported |= kReportedNoAgent;
        Log::Error("EnemyAI: {} has no NavMeshAgent; it cannot move", gameObject().name());
    }
    if (Animator* a = animator.get())
        a->SetFloat("Velocity", agent ? glm::length(agent->velocity()) : 0.f);

    Ref<Transform> target;
    if (ForceActiveAI > 0.f) {
        if (InGameManager* manager = InGameManager::instance.get())
            target = manager->PlayerPos;
        ForceActiveAI -= Time::deltaTime();
    } else if (FieldOfView* fov = LineOfSight.get()) {
        target = fov->FindPlayer();
    }

    if (Transform* t = target.get()) {
        // The agent stops three units short of the player here. The patrol modes below pass 0, so
        // the guard walks right up to its point.
        SetAgentSettings(OnDetectSpeed, OnDetectAcceleration, OnDetectAngularSpeed, 3.f);
        if (agent)
            agent->SetDestination(t->position());
        // The second look is only the go-ahead; the shot goes at the target chosen above.
        FieldOfView* fov = LineOfSight.get();
        // fireTime keeps growing behind walls and is not cleared when the target is lost. With
        // FireRate 1, a guard that has gathered 1.4 seconds unseen fires in the first frame it
        // sees the player.
        if (fireTime >= FireRate && fov && fov->FindPlayer()) {
            Shoot(*t);
            return;
        }
        fireTime += Time::deltaTime();
        return;
    }

    if (FastPatrol > 0.f) {
        SetAgentSettings(OnDetectSpeed, OnDetectAcceleration, OnDetectAngularSpeed, 0.f);
        FastPatrol -= Time::deltaTime();
    } else {
        SetAgentSettings(DefaultSpeed, DefaultAcceleration, DefaultAngularSpeed, 0.f);
    }
    // A new point is picked only once the last path is used up; after a failed pick there is still
    // no path, so the next frame tries again.
    if (agent && !agent->hasPath())
        Patrol(*agent);
}

void EnemyAI::Patrol(NavMeshAgent& agent) {
    const Vector3 point = RandomNavmeshLocation(10.f);
    if (agent.SetDestination(point))
        return;
    // Each reason a guard cannot get a patrol destination is said once for that guard, not every frame.
    if (!agent.isOnNavMesh()) {
        if (!(m_reported & kReportedOffMesh))
            Log::Error("EnemyAI: {} is not on the navigation mesh; it stands where it is",
                       gameObject().name());
        m_reported |= kReportedOffMesh;
    } else {
        if (!(m_reported & kReportedNoDestination))
            Log::Error(
                "EnemyAI: {} found no patrol destination it can reach from ({}, {}, {}); it tries again",
                gameObject().name(), point.x, point.y, point.z);
        m_reported |= kReportedNoDestination;
    }
}

void EnemyAI::Shoot(Transform& target) {
    if (Bullet* prefab = bulletPrefab.get()) {
        GameObject& copy = gameObject().engine().Instantiate(prefab->gameObject());
        if (Bullet* bullet = copy.GetComponent<Bullet>()) {
            bullet->BulletInit(BulletPos.get());
            bullet->PlayerPos = &target;
        }
    }

    int healthAfter = -1;
    if (Player* player = target.gameObject().GetComponent<Player>()) {
        // Damage lands here, whatever the bullet does. The trace below reports the health left, or
        // -1 when the target has no Player.
        player->TakeDamage(10);
        healthAfter = player->PlayerHealth();
    } else {
        Log::Error("EnemyAI: {} shot at {}, which has no Player component", gameObject().name(),
                   target.gameObject().name());
    }
    if (ParticleSystem* sparks = MuzzleSparkParticle.get())
        sparks->Emit(5);
    if (ImpulseSource* impulse = impulseSource.get())
        impulse->GenerateImpulse();
    transform().LookAt(target.position());
    fireTime = 0.f;
    // This guard is alerted too if it is in the manager's list, so each shot renews its own
    // pursuit by a second.
    if (InGameManager* manager = InGameManager::instance.get())
        manager->ActiveEnemies();
    if (SoundManager* sound = SoundManager::instance.get())
        sound->PlaySound(GunShotSound, 1.f);
    // The line's fields are only built when somebody listens: building them allocates.
    if (Trace::enabled())
        Trace::Emit("shot", {{"guard", gameObject().name()}, {"health", healthAfter}});
}

Vector3 EnemyAI::RandomNavmeshLocation(float radius) {
    // The offset has exactly the given length, and the mesh point may lie up to radius from there.
    // With 10, the result can be anywhere from the guard's feet to 20 units away.
    Vector3 randomDirection = Random::onUnitSphere() * radius + transform().position();
    Vector3 finalPosition = transform().position();
    NavMeshHit hit;
    if (NavMeshQuery::SamplePosition(randomDirection, hit, radius, 1))
        finalPosition = hit.position;
    return finalPosition;
}

} // namespace qs
