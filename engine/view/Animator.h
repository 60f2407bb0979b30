#pragma once
// Drives a character's procedural animation from named float parameters.

#include "engine/core/Engine.h"

#include <map>
#include <memory>
#include <string>

namespace qs {

// A character look: which model and colours a character index uses.
struct AnimatorController {
    std::string name;
    int look = 0;
};
using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

class Animator : public Behaviour<Animator> {
    QS_COMPONENT(Animator)
public:
    AnimatorControllerPtr runtimeAnimatorController;
    // World units covered by one full walk cycle (two steps).
    float strideLength = 1.8f;

    void SetFloat(const std::string& name, float value) { m_floats[name] = value; }
    float GetFloat(const std::string& name) const {
        auto it = m_floats.find(name);
        return it == m_floats.end() ? 0.f : it->second;
    }
    // Walk cycle phase in radians, 0..2pi, advanced by the "Velocity" parameter (units per second)
    // while it is above 0; the character model reads it.
    float walkPhase() const { return m_walkPhase; }

protected:
    void Update() override;

private:
    std::map<std::string, float> m_floats;
    float m_walkPhase = 0.f;
};

} // namespace qs
