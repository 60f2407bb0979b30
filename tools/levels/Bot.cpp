#include "tools/levels/Bot.h"

#include "content/Layers.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "engine/view/Camera.h"
#include "game/enemies/FieldOfView.h"
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qs {
namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kFrame = 1.f / 60.f;
// Margins the bot keeps from a cone while it moves about: a patrolling guard turns fast.
constexpr float kRadiusMargin = 1.2f;
constexpr float kAngleMargin = 25.f;
// A guard that sees the player this close is fought: he runs at the player anyway, and shots
// come every FireRate seconds whether the player runs or not.
constexpr float kFightReach = 8.f;
// Seconds the bot keeps out of sight after a kill, while the alerted guards converge.
constexpr float kHideSeconds = 3.f;
// Close enough behind a guard to strike: the player runs three times as fast as a patrol walks.
constexpr float kStrikeDistance = 4.f;

Vector2 Flat(Vector3 v) {
    return {v.x, v.z};
}

Vector2 ToLocal(Vector2 center, float yaw, Vector2 p) {
    const float c = std::cos(yaw * kDegToRad), s = std::sin(yaw * kDegToRad);
    const Vector2 d = p - center;
    return {d.x * c - d.y * s, d.x * s + d.y * c};
}

} // namespace

bool Bot::Look(Engine& engine) {
    GameObject* player = engine.Find("Player");
    GameObject* counter = engine.Find("TargetLeftText");
    if (!player || !counter)
        return false;
    auto* nav = engine.GetSystem<NavMeshSystem>();
    m_mesh = nav ? nav->mesh() : nullptr;
    if (!m_mesh)
        return false;
    if (!m_wallsRead) {
        // The walls and props as drawn: boxes seen from above.
        for (const char* prefix : {"Wall ", "Prop "})
            for (int i = 0;; ++i) {
                GameObject* wall = engine.Find(prefix + std::to_string(i));
                if (!wall)
                    break;
                auto* box = wall->GetComponent<BoxCollider>();
                if (!box)
                    continue;
                m_walls.push_back({Flat(wall->transform().position()), Vector2(box->size.x, box->size.z) * 0.5f,
                                   wall->transform().eulerAngles().y});
            }
        m_wallsRead = true;
    }
    m_playerWorld = player->transform().position();
    m_player = Flat(m_playerWorld);
    m_guards.clear();
    for (GameObject* o : engine.FindObjectsWithTag("Enemy")) {
        if (!o->activeInHierarchy())
            continue;
        auto* fov = o->GetComponent<FieldOfView>();
        if (!fov)
            continue;
        Guard g;
        g.world = o->transform().position();
        g.position = Flat(g.world);
        Vector3 f = o->transform().forward();
        g.forward = glm::length(Flat(f)) > 1e-4f ? glm::normalize(Flat(f)) : Vector2(0.f, 1.f);
        g.radius = fov->viewRadius;
        g.halfAngle = fov->viewAngle * 0.5f;
        m_guards.push_back(g);
    }

    // The outcome, as the screen shows it: the counter full, or the player gone.
    auto* text = counter->GetComponent<Text>();
    const std::string shown = text ? text->text : "";
    const auto slash = shown.find('/');
    const bool allDown = slash != std::string::npos && slash > 0 && shown.substr(slash + 1) != "0" &&
                         shown.substr(0, slash) == shown.substr(slash + 1);
    auto* controller = player->GetComponent<Player>();
    const int health = controller ? controller->PlayerHealth() : 0;
    if (health < m_lastHealth)
        m_result.shotsTaken += (m_lastHealth - health) / 10;
    m_lastHealth = health;
    m_result.health = health;
    m_result.seconds = m_time;
    if (allDown) {
        m_result.won = true;
        m_finished = true;
    } else if (!player->activeInHierarchy()) {
        // The fatal shot leaves the health as it was.
        m_result.shotsTaken += 1;
        m_finished = true;
    } else if (m_time >= kTimeLimit) {
        m_result.timedOut = true;
        m_finished = true;
    }
    return !m_finished;
}

bool Bot::Sees(const Guard& g, Vector2 p, float radiusMargin, float angleMargin) const {
    const Vector2 v = p - g.position;
    const float d = glm::length(v);
    if (d > g.radius + radiusMargin)
        return false;
    if (d > 1e-4f) {
        const float angle = std::acos(std::clamp(glm::dot(v / d, g.forward), -1.f, 1.f)) / kDegToRad;
        if (angle >= g.halfAngle + angleMargin)
            return false;
    }
    return !Blocked(g.position, p);
}

bool Bot::Blocked(Vector2 a, Vector2 b) const {
    for (const Wall& w : m_walls) {
        const Vector2 la = ToLocal(w.center, w.yaw, a), lb = ToLocal(w.center, w.yaw, b);
        const Vector2 d = lb - la;
        float t0 = 0.f, t1 = 1.f;
        bool miss = false;
        for (int axis = 0; axis < 2 && !miss; ++axis) {
            if (std::abs(d[axis]) < 1e-9f) {
                miss = std::abs(la[axis]) > w.half[axis];
                continue;
            }
            float ta = (-w.half[axis] - la[axis]) / d[axis], tb = (w.half[axis] - la[axis]) / d[axis];
            if (ta > tb)
                std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            miss = t0 > t1;
        }
        if (!miss)
            return true;
    }
    return false;
}

float Bot::Clearance(Vector2 p, float radiusMargin, float angleMargin, int ignore) const {
    float best = 1e9f;
    for (size_t i = 0; i < m_guards.size(); ++i) {
        if (static_cast<int>(i) == ignore)
            continue;
        const Guard& g = m_guards[i];
        const float d = glm::length(p - g.position);
        const float reach = g.radius + radiusMargin;
        if (Sees(g, p, radiusMargin, angleMargin))
            best = std::min(best, d - reach);
        else
            best = std::min(best, std::max(d - reach, 0.f) + 0.5f);
    }
    return best;
}

bool Bot::PathIsSafe(const std::vector<Vector3>& corners, float lookAhead) const {
    float walked = 0.f;
    for (size_t i = 1; i < corners.size() && walked < lookAhead; ++i) {
        const Vector2 a = Flat(corners[i - 1]), b = Flat(corners[i]);
        const float len = glm::length(b - a);
        for (float s = 0.f; s < len && walked + s < lookAhead; s += 0.5f)
            if (Clearance(a + (b - a) * (s / std::max(len, 1e-4f)), kRadiusMargin, kAngleMargin) < 0.f)
                return false;
        walked += len;
    }
    return true;
}

std::vector<int> Bot::Targets() const {
    std::vector<std::pair<float, int>> scored;
    std::vector<Vector3> corners;
    for (size_t i = 0; i < m_guards.size(); ++i) {
        const Guard& g = m_guards[i];
        float length = glm::length(g.position - m_player);
        if (m_mesh->FindPath(m_playerWorld, g.world, corners) && corners.size() >= 2) {
            length = 0.f;
            for (size_t k = 1; k < corners.size(); ++k)
                length += glm::length(corners[k] - corners[k - 1]);
        }
        // A guard looking this way is a worse first pick than one showing its back.
        const float facing = glm::dot(glm::normalize(m_player - g.position + Vector2(1e-4f)), g.forward);
        const float score =
            length + std::max(facing, 0.f) * 4.f + (static_cast<int>(i) == m_target ? -2.f : 0.f);
        scored.emplace_back(score, static_cast<int>(i));
    }
    std::sort(scored.begin(), scored.end());
    std::vector<int> order;
    for (auto& [score, i] : scored)
        order.push_back(i);
    return order;
}

void Bot::PressAt(Vector3 world) {
    Camera* camera = Camera::main();
    if (!camera)
        return;
    const Vector3 screen = camera->WorldToScreenPoint(world);
    auto& mouse = InputSystem::current().mouse();
    mouse.SetPosition(screen.x, screen.y);
    mouse.SetButton(MouseButton::Left, true);
    m_pressed = true;
}

void Bot::Release() {
    if (m_pressed)
        InputSystem::current().mouse().SetButton(MouseButton::Left, false);
    m_pressed = false;
}

void Bot::Flee(Engine& engine) {
    // The reachable spot nearby that lies furthest outside every cone.
    Vector3 best = m_playerWorld;
    float bestScore = Clearance(m_player, kRadiusMargin, kAngleMargin);
    for (int k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) * 22.5f * kDegToRad;
        for (float r : {2.f, 4.f, 6.f}) {
            Vector3 candidate = m_playerWorld + Vector3(std::sin(a), 0.f, std::cos(a)) * r;
            Vector3 onMesh{0.f};
            if (!m_mesh->SamplePosition(candidate, 0.6f, 1u, &onMesh) || Blocked(m_player, Flat(onMesh)))
                continue;
            const float score = Clearance(Flat(onMesh), kRadiusMargin, kAngleMargin) - r * 0.05f;
            if (score > bestScore) {
                bestScore = score;
                best = onMesh;
            }
        }
    }
    PressAt(best);
}

bool Bot::HidingSpot(Vector3& spot) const {
    float bestScore = -1e9f;
    bool found = false;
    std::vector<Vector3> corners;
    for (int k = 0; k < 24; ++k) {
        const float a = static_cast<float>(k) * 15.f * kDegToRad;
        for (float r : {2.5f, 4.5f, 7.f}) {
            Vector3 onMesh{0.f};
            if (!m_mesh->SamplePosition(m_playerWorld + Vector3(std::sin(a), 0.f, std::cos(a)) * r, 0.8f, 1u,
                                        &onMesh))
                continue;
            if (!m_mesh->FindPath(m_playerWorld, onMesh, corners) || corners.size() < 2 ||
                glm::distance(corners.back(), onMesh) > 0.3f)
                continue;
            float length = 0.f;
            for (size_t i = 1; i < corners.size(); ++i)
                length += glm::length(corners[i] - corners[i - 1]);
            const Vector2 p = Flat(onMesh);
            // Out of every line of sight counts most, then distance from the nearest guard.
            float score = 0.f, nearest = 1e9f;
            for (const Guard& g : m_guards) {
                const float d = glm::length(p - g.position);
                nearest = std::min(nearest, d);
                if (!Blocked(g.position, p) && d < g.radius + 3.f)
                    score -= 10.f;
            }
            score += std::min(nearest, 10.f) - length * 0.3f;
            if (score > bestScore) {
                bestScore = score;
                spot = onMesh;
                found = true;
            }
        }
    }
    return found;
}

bool Bot::Hide() {
    if (m_hideFor <= 0.f)
        return false;
    m_hideFor -= kFrame;
    if (!m_hasHideSpot)
        m_hasHideSpot = HidingSpot(m_hideSpot);
    if (!m_hasHideSpot)
        return false;
    PressAt(m_hideSpot);
    return true;
}

void Bot::Act(Engine& engine) {
    if (m_guards.empty()) {
        Release();
        return;
    }
    const int alive = static_cast<int>(m_guards.size());
    if (m_lastAlive >= 0 && alive < m_lastAlive) {
        m_hideFor = kHideSeconds;
        m_hasHideSpot = false;
    }
    m_lastAlive = alive;
    // A guard that has seen the player runs at it; it is taken down rather than run from.
    for (size_t i = 0; i < m_guards.size(); ++i) {
        const Guard& g = m_guards[i];
        const float d = glm::length(g.position - m_player);
        if (d < kFightReach && Sees(g, m_player, 0.f, 0.f)) {
            m_target = static_cast<int>(i);
            PressAt(g.world + Vector3(0.f, 1.f, 0.f));
            return;
        }
    }
    if (Hide())
        return;
    // The guards in order of preference; the first whose back can be reached unseen is the target.
    std::vector<int> order = Targets();
    std::vector<Vector3> corners;
    for (int pick : order) {
        const Guard& g = m_guards[static_cast<size_t>(pick)];
        const float d = glm::length(g.position - m_player);
        const bool behind = !Sees(g, m_player, 0.5f, 15.f);
        // Near and unseen: strike, tapping the guard itself so the player chases it down.
        if (d < kStrikeDistance && behind && Clearance(m_player, 0.f, 0.f, pick) > 0.f) {
            m_target = pick;
            PressAt(g.world + Vector3(0.f, 1.f, 0.f));
            m_waited = 0.f;
            return;
        }
        // Otherwise make for a point behind it, if the way there keeps out of the cones.
        Vector3 behindPoint = g.world - Vector3(g.forward.x, 0.f, g.forward.y) * 1.4f;
        Vector3 onMesh{0.f};
        if (!m_mesh->SamplePosition(behindPoint, 1.5f, 1u, &onMesh))
            onMesh = g.world;
        if (!m_mesh->FindPath(m_playerWorld, onMesh, corners) || corners.size() < 2)
            continue;
        // After a long wait the bot goes for the first pick anyway: patrols do not always turn away.
        if (PathIsSafe(corners, 5.f) || (m_waited > 20.f && pick == order.front())) {
            m_target = pick;
            PressAt(corners[1]);
            if (m_waited > 22.f)
                m_waited = 0.f;
            return;
        }
    }
    m_waited += kFrame;
    if (Clearance(m_player, kRadiusMargin * 0.5f, kAngleMargin * 0.5f) < 0.f) {
        Flee(engine);
        return;
    }
    // Stand still where it is safe: hold the pointer on the player's own spot.
    PressAt(m_playerWorld);
}

void Bot::BeforeFrame(Engine& engine) {
    if (m_finished)
        return;
    if (!Look(engine)) {
        if (m_finished)
            Release();
        return;
    }
    m_started = true;
    m_time += kFrame;
    Act(engine);
    // QS_BOT_DEBUG=1 prints what the bot sees and does, a line a frame.
    static const bool debug = std::getenv("QS_BOT_DEBUG") != nullptr;
    if (debug) {
        int seeing = 0;
        for (const Guard& g : m_guards)
            seeing += Sees(g, m_player, 0.f, 0.f) ? 1 : 0;
        std::fprintf(
            stderr, "bot %.2f p(%.1f,%.1f) hp %d alive %zu seeing %d hide %.1f wait %.1f target %d\n", m_time,
            m_player.x, m_player.y, m_lastHealth, m_guards.size(), seeing, m_hideFor, m_waited, m_target);
    }
}

} // namespace qs
