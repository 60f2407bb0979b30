/*
 * Emit adds a burst of particles with random directions and speeds, and Update ages, moves and
 * removes them. Particles keep world positions, so moving the object later does not drag them
 * along.
 */
#include "engine/view/ParticleSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

// A unit direction within `halfAngleDegrees` of `axis`, uniform over the cone's cap.
Vector3 InCone(Vector3 axis, float halfAngleDegrees) {
    float cosMax = std::cos(std::clamp(halfAngleDegrees, 0.f, 180.f) * kDeg2Rad);
    // An even pick of the cosine gives an even spread over the sphere's cap; an even pick of the
    // angle would crowd the axis. A half-angle of 0 returns the axis itself, 180 covers the whole
    // sphere.
    float cosTheta = 1.f - Random::value() * (1.f - cosMax);
    float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
    float phi = Random::Range(0.f, 6.2831853f);
    // The helper must not be parallel to the axis, or the cross product would be zero and could
    // not be normalised.
    Vector3 helper = std::abs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    Vector3 u = glm::normalize(glm::cross(helper, axis));
    Vector3 v = glm::cross(axis, u);
    return axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
}

} // namespace

void ParticleSystem::Emit(int count) {
    if (count < 0) {
        Log::Error("view: particle emit count {} is negative; nothing emitted", count);
        return;
    }
    Vector3 origin = transform().position();
    Vector3 axis = transform().forward();
    m_particles.reserve(m_particles.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Some spread in speed keeps a burst from looking like a single ring.
        float speed = startSpeed * Random::Range(0.6f, 1.f);
        m_particles.push_back({origin, InCone(axis, coneAngle) * speed, 0.f});
    }
    m_emitted += count;
}

void ParticleSystem::Update() {
    float dt = Time::deltaTime();
    for (Particle& p : m_particles) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(m_particles, [this](const Particle& p) { return p.age >= startLifetime; });
}

} // namespace qs
