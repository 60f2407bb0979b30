/*
 * Polls the player's health after each update and redraws the bar, its colour and the number only
 * when the value differs from the one last shown.
 */
#include "game/level/HealthBar.h"

#include "game/player/Player.h"

#include <algorithm>
#include <string>

namespace qs {

void HealthBar::Start() {
    if (const Player* p = player.get())
        Show(p->PlayerHealth());
}

void HealthBar::LateUpdate() {
    // A dead (inactive) player keeps the health the fatal hit found.
    if (const Player* p = player.get(); p && p->PlayerHealth() != m_shown)
        Show(p->PlayerHealth());
}

void HealthBar::Show(int health) {
    m_shown = health;
    // The cast avoids integer division; the clamp bounds the bar, while the number shows health as
    // it is.
    const float t = std::clamp(static_cast<float>(health) / static_cast<float>(Player::kFullHealth), 0.f, 1.f);
    if (UiImage* fill = Fill.get()) {
        fill->fillAmount = t;
        fill->color = LowColor + (FullColor - LowColor) * t;
    }
    if (Text* value = Value.get())
        value->text = std::to_string(health);
}

} // namespace qs
