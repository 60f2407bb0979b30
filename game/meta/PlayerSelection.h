#pragma once
// The character shop: one button per character, bought strictly in order with coins
// from the wallet, owned and free characters selectable, and a bar with the
// balance over the next price. A purchase plays a sweep of highlights over the
// characters from the new one to the last before the new one becomes selected.

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

#include <string>
#include <vector>

namespace qs {

enum class PlayerSpeciality { Health = 0, Speed = 1 };

// A button look: the picture's name and the colour it is drawn in.
struct ButtonSprite {
    std::string name;
    glm::vec4 color{1.f};
};

struct ButtonSprites {
    ButtonSprite Lock;
    ButtonSprite Unlock;
    ButtonSprite Selected;
};

struct PlayerData {
    std::string Name;
    Ref<Button> button;
    PlayerSpeciality playerSpeciality = PlayerSpeciality::Health;
    int SpacialityValue = 0;
    Ref<Text> SpacialityText;
    Ref<Text> SpacialityValueText;
    // 0 makes the character free: always available.
    int price = 0;
    bool istry = false;
};

class PlayerSelection : public Behaviour<PlayerSelection> {
    QS_COMPONENT(PlayerSelection)
public:
    Ref<Text> priceText;
    // The price area with the buy button, shown only while a character is locked.
    Ref<GameObject> PriceObject;
    // Shown only when no main menu is there to open its own not-enough-coins panel.
    Ref<GameObject> NotEnoughCoinPanel;
    Ref<Button> BuyBtn;
    Ref<Text> RemainingPriceText;
    Ref<UiImage> BarFillForRemainingPrice;
    ButtonSprites buttonSprites;
    // In shop order; the index is the character index everywhere.
    std::vector<PlayerData> playerData;
    // Price of the next character; 0 when nothing is locked.
    int price = 0;

    // Seconds each button stays highlighted during the purchase sweep.
    static constexpr float kHighlightSeconds = 0.14f;
    static constexpr glm::vec4 kHighlight{0.f, 1.f, 1.f, 1.f};

    void SelectPlayerButton();
    void Buy();
    Routine FakeAnimation();
    void Refresh();

    // The tint over character i's button look: white at rest, cyan while highlighted.
    glm::vec4 tint(int i) const;
    bool sweeping() const { return m_sweeping; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override { Refresh(); }
    void OnDisable() override;

private:
    // The shop can be refreshed before it first wakes (a panel that starts hidden): size the looks then.
    void EnsureLooks();
    void SetSprite(int i, const ButtonSprite& sprite);
    void SetTint(int i, glm::vec4 tint);
    void Paint(int i);

    std::vector<ButtonSprite> m_sprites;
    std::vector<glm::vec4> m_tints;
    bool m_sweeping = false;
};

} // namespace qs
