#pragma once
// Shows what a guard knows, without touching what he does: his cone turns from the calm colour to the
// alarm colour while he sees the player, and a sign over his head says "!" while he sees the player
// or "?" while the others' alarm sends him searching.

#include "engine/core/Engine.h"
#include "engine/view/CharacterModel.h"
#include "engine/view/MeshRenderer.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/FieldOfView.h"

namespace qs {

class GuardAlertView : public Behaviour<GuardAlertView> {
    QS_COMPONENT(GuardAlertView)
public:
    Ref<EnemyAI> guard;
    Ref<FieldOfView> sight;
    Ref<MeshRenderer> cone;
    Ref<CharacterModel> model;
    glm::vec4 calmColor{1.f, 0.9f, 0.55f, 0.34f};
    glm::vec4 alarmColor{1.f, 0.18f, 0.12f, 0.5f};

    // Whether the guard saw the player this frame, as the view last showed it.
    bool seesPlayer() const { return m_sees; }
    // 0 calm to 1 alarmed: how far the cone's colour has turned.
    float alarm() const { return m_alarm; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    bool m_sees = false;
    long long m_stagger = 0;
    float m_alarm = 0.f;
};

} // namespace qs
