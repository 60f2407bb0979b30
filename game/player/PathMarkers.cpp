/*
 * Poses ground sprites once a frame, from the player's chase target or from the last point of the
 * path line. One running clock feeds a single sine wave, so the marks pulse together. Target marks
 * and end marks exclude each other, because the end is shown only while no guard is chased.
 */
#include "game/player/PathMarkers.h"

#include "engine/core/Time.h"
#include "game/player/Player.h"

#include <cmath>

namespace qs {

namespace {
constexpr float kLift = 0.04f;
constexpr float kTwoPi = 6.2831853f;
} // namespace

bool PathMarkers::showsEnd() const {
    return EndRing && EndRing->gameObject().activeSelf();
}

bool PathMarkers::showsTarget() const {
    return TargetRing && TargetRing->gameObject().activeSelf();
}

void PathMarkers::Place(SpriteRenderer* sprite, bool show, Vector3 at, float size, float alpha) {
    if (!sprite)
        return;
    // SetActive is called only on a change; a hidden sprite keeps its last pose.
    if (sprite->gameObject().activeSelf() != show)
        sprite->gameObject().SetActive(show);
    if (!show)
        return;
    sprite->transform().SetPosition(at);
    sprite->size = {size, size};
    sprite->color.a = alpha;
}

void PathMarkers::LateUpdate() {
    m_clock += Time::deltaTime();
    const float wave = 0.5f + 0.5f * std::sin(kTwoPi * PulseRate * m_clock);
    const Player* p = player.get();
    const bool alive = p && p->gameObject().activeInHierarchy();

    const Transform* target = alive ? p->enemy.get() : nullptr;
    const bool chasing = target && target->gameObject().activeInHierarchy();
    const Vector3 guard = chasing ? target->position() : Vector3(0.f);
    Place(TargetRing.get(), chasing, guard + Vector3(0.f, kLift, 0.f), TargetSize * (0.95f + 0.1f * wave),
          0.75f + 0.25f * wave);
    for (size_t i = 0; i < Chevrons.size(); ++i) {
        // Three arrows turning slowly round the guard and breathing in towards him.
        const float angle = m_clock * 1.2f + kTwoPi * static_cast<float>(i) / static_cast<float>(Chevrons.size());
        // wave runs from 0 to 1, so a TargetSize of 2.9 gives a radius between 2.262 and 2.61.
        const float radius = TargetSize * (0.78f + 0.12f * wave);
        const Vector3 offset(std::sin(angle) * radius, kLift, std::cos(angle) * radius);
        SpriteRenderer* chevron = Chevrons[i].get();
        Place(chevron, chasing, guard + offset, 0.8f, 0.95f);
        // The factor turns radians into degrees, so the yaw follows the same angle as the offset.
        if (chasing && chevron)
            chevron->transform().SetRotation(Math::Euler(90.f, angle * 57.29578f, 0.f));
    }

    // A chase's path ends at the guard, who has a mark of his own.
    const LineRenderer* path = line.get();
    // A line with fewer than two points is no path, so clearing the line also hides the end marks.
    const bool ends = alive && !chasing && path && path->positionCount() >= 2;
    const Vector3 end = ends ? path->GetPosition(path->positionCount() - 1) : Vector3(0.f);
    Place(EndRing.get(), ends, end + Vector3(0.f, kLift, 0.f), EndSize * (0.9f + 0.2f * wave), 0.95f);
    // The halo lies at half the ring's lift and fades out as it grows: with EndSize 1.1 it reaches
    // 2.31 just as its alpha reaches 0.
    Place(EndHalo.get(), ends, end + Vector3(0.f, kLift * 0.5f, 0.f), EndSize * (1.2f + 0.9f * wave),
          0.55f * (1.f - wave));
}

} // namespace qs
