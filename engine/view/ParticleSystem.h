#pragma once
// Bursts of short-lived particles: muzzle sparks, kill puffs.

#include "engine/core/Engine.h"
#include "engine/view/ViewKind.h"

#include <vector>

namespace qs {

class ParticleSystem : public Behaviour<ParticleSystem> {
    QS_COMPONENT(ParticleSystem)
public:
    ParticleSystem() { SetSystemKind(static_cast<std::uint8_t>(ViewKind::ParticleSystem)); }
    float startLifetime = 0.25f;
    float startSpeed = 6.f;
    float startSize = 0.18f;
    // Half-angle of the emission cone around the object's forward, degrees.
    float coneAngle = 20.f;
    glm::vec4 startColor{1.f, 0.85f, 0.4f, 1.f};
    float gravity = 0.f;

    // Emits `count` particles at once from the object's position along its forward.
    void Emit(int count);
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    int emittedTotal() const { return m_emitted; }

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age;
    };
    const std::vector<Particle>& particles() const { return m_particles; }

protected:
    void Update() override;

private:
    std::vector<Particle> m_particles;
    int m_emitted = 0;
};

} // namespace qs
