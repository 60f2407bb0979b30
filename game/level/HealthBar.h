#pragma once
// The player's health in the HUD: a bar that empties and reddens with each hit, and the
// points left as a plain number beside it. It only reads the player.

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace qs {

class Player;

class HealthBar : public Behaviour<HealthBar> {
    QS_COMPONENT(HealthBar)
public:
    Ref<Player> player;
    // A horizontal fill: its amount is the health over the full health.
    Ref<UiImage> Fill;
    Ref<Text> Value;
    glm::vec4 FullColor{0.33f, 0.86f, 0.45f, 1.f};
    glm::vec4 LowColor{0.93f, 0.24f, 0.22f, 1.f};

    // The health the bar shows now.
    int shownHealth() const { return m_shown; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Show(int health);

    int m_shown = -1;
};

} // namespace qs
