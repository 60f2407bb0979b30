#include "game/enemies/GuardAlertView.h"

#include "engine/core/Time.h"

#include <cmath>
#include <functional>
#include <string>

namespace qs {

namespace {

// The cone turns within about a tenth of a second: quick enough to read as the moment he sees you,
// soft enough not to flicker when the player slips along the cone's edge.
constexpr float kTurnRate = 30.f;
// While the others' alarm drives him, the view looks for the player itself every this many frames.
constexpr long long kOwnLookFrames = 6;
// Two and a half throbs a second.
constexpr float kThrobRadiansPerSecond = 2.5f * 6.2831853f;

} // namespace

void GuardAlertView::Start() {
    // Spreads the guards' own looks over the frames.
    m_stagger = static_cast<long long>(std::hash<std::string>{}(gameObject().name()) % kOwnLookFrames);
}

void GuardAlertView::LateUpdate() {
    EnemyAI* ai = guard.get();
    FieldOfView* fov = sight.get();
    if (!ai || !fov)
        return;
    // The guard looks every frame unless the others' alarm drives him; then the view looks itself,
    // which only reads the world.
    // It looks a few times a second, each guard on frames of his own, which is soon enough for a sign.
    int found = fov->FoundThisFrame();
    if (found >= 0)
        m_sees = found == 1;
    else if ((Time::frameCount() + m_stagger) % kOwnLookFrames == 0)
        m_sees = fov->FindPlayer() != nullptr;
    bool searching = ai->ForceActiveAI > 0.f || ai->FastPatrol > 0.f;

    float t = 1.f - std::exp(-kTurnRate * Time::deltaTime());
    m_alarm += ((m_sees ? 1.f : 0.f) - m_alarm) * t;
    if (MeshRenderer* renderer = cone.get()) {
        glm::vec4 color = glm::mix(calmColor, alarmColor, m_alarm);
        // An alarmed cone throbs, so it reads as danger even where it overlaps calm ones.
        color.a *= 1.f - 0.2f * m_alarm * (0.5f + 0.5f * std::sin(Time::time() * kThrobRadiansPerSecond));
        renderer->material.color = color;
        // The fall-off ends where the guard's sight does.
        renderer->material.patternScale = fov->viewRadius > 0.f ? 1.f / fov->viewRadius : 0.f;
    }
    if (CharacterModel* m = model.get())
        m->sign = m_sees ? CharacterSign::Exclamation : searching ? CharacterSign::Question : CharacterSign::None;
}

} // namespace qs
