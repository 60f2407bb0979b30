#pragma once
// The decaying wobble that impulses put on the main camera. Deterministic: each impulse
// follows a fixed wobble, so a replayed run shakes the same way.

#include <glm/vec2.hpp>

#include <vector>

namespace qs {

class CameraShake {
public:
    // Peak offset in world units; duration in seconds [Limit: > 0].
    void Add(float amplitude, float duration);
    // The summed offset of the live impulses at their current ages, never longer than kMaxOffset.
    glm::vec2 offset() const;
    // However many impulses come at once (a volley from every guard), the camera moves at most
    // this far, in world units: a shake must shake the view, not throw it.
    static constexpr float kMaxOffset = 0.5f;
    // Ages the impulses by `dt` real seconds and drops the finished ones.
    void Advance(float dt);
    int activeCount() const { return static_cast<int>(m_impulses.size()); }
    void Clear() { m_impulses.clear(); }

private:
    struct Impulse {
        float amplitude;
        float duration;
        float age;
        float phase;
    };
    std::vector<Impulse> m_impulses;
    int m_added = 0;
};

} // namespace qs
