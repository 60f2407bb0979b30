/*
 * Sells characters in list order and lets the player select an available one. Refresh rebuilds the
 * looks, the price area and the price that Buy charges from the stored unlock count and the
 * wallet; it runs at the start, when coins are added and after a sweep. Buy raises the unlock
 * count in a transaction and then starts the sweep, which selects the new character at its end.
 * Looks and tints are kept per character and reach the button only through Paint.
 */
#include "game/meta/PlayerSelection.h"

#include "engine/storage/StoreTransaction.h"
#include "engine/ui/EventSystem.h"
#include "game/meta/MetaScreens.h"
#include "game/progress/GameCurrency.h"
#include "game/progress/PlayerSelectionPrefs.h"

#include <algorithm>

namespace qs {

namespace {

constexpr int kSink = 2;

} // namespace

// Keeps both look lists as long as playerData, so an index checked against playerData is valid in
// them too. New entries get the unlocked look and a white tint; existing ones keep theirs.
void PlayerSelection::EnsureLooks() {
    if (m_sprites.size() != playerData.size())
        m_sprites.resize(playerData.size(), buttonSprites.Unlock);
    if (m_tints.size() != playerData.size())
        m_tints.resize(playerData.size(), glm::vec4(1.f));
}

void PlayerSelection::Awake() {
    EnsureLooks();
    for (PlayerData& data : playerData) {
        if (Text* t = data.SpacialityText.get())
            t->text = data.playerSpeciality == PlayerSpeciality::Health ? "Health" : "Speed";
        if (Text* t = data.SpacialityValueText.get())
            t->text = "+" + std::to_string(data.SpacialityValue) + "%";
        // All character buttons share one handler without an index; SelectPlayerButton finds the
        // pressed one through the event system.
        if (Button* b = data.button.get())
            b->onClick.AddListener([self = Ref<PlayerSelection>(this)] {
                if (self)
                    self->SelectPlayerButton();
            });
    }
    if (Button* buy = BuyBtn.get())
        buy->onClick.AddListener([self = Ref<PlayerSelection>(this)] {
            if (self)
                self->Buy();
        });
    // The wallet drops this when the scene unloads.
    GameCurrency::OnAddCurrency.AddListener([self = Ref<PlayerSelection>(this)] {
        if (self)
            self->Refresh();
    });
}

void PlayerSelection::OnEnable() {
    // A sweep stopped by closing the panel never reaches its own line that turns the button back
    // on, so it is done here.
    if (Button* buy = BuyBtn.get())
        buy->interactable = true;
}

void PlayerSelection::OnDisable() {
    // Leaving the panel ends a sweep: the purchase stands, the selection stays as it was.
    StopAllCoroutines();
    // The stopped sweep cannot clear this itself, and while it is set Buy returns at once.
    m_sweeping = false;
    for (int i = 0; i < static_cast<int>(playerData.size()); ++i)
        SetTint(i, glm::vec4(1.f));
}

glm::vec4 PlayerSelection::tint(int i) const {
    return i >= 0 && i < static_cast<int>(m_tints.size()) ? m_tints[i] : glm::vec4(1.f);
}

// Does not check the index: callers pass one within playerData, after EnsureLooks.
void PlayerSelection::Paint(int i) {
    Button* button = playerData[i].button.get();
    UiImage* image = button ? button->image() : nullptr;
    if (!image)
        return;
    image->sprite = m_sprites[i].name;
    // The product is taken per channel: the highlight (0, 1, 1, 1) removes red and keeps the
    // look's alpha, and white leaves the look unchanged.
    image->color = m_sprites[i].color * m_tints[i];
}

void PlayerSelection::SetSprite(int i, const ButtonSprite& sprite) {
    EnsureLooks();
    // The index may come straight from the stored selection, so one outside the list is ignored.
    if (i < 0 || i >= static_cast<int>(playerData.size()))
        return;
    m_sprites[i] = sprite;
    Paint(i);
}

void PlayerSelection::SetTint(int i, glm::vec4 tint) {
    EnsureLooks();
    if (i < 0 || i >= static_cast<int>(playerData.size()))
        return;
    m_tints[i] = tint;
    Paint(i);
}

void PlayerSelection::Refresh() {
    int owned = PlayerSelectionPrefs::TotalPlayerUnlock();
    bool anyLocked = false;
    for (int i = 0; i < static_cast<int>(playerData.size()); ++i) {
        // The count works as the highest owned index: with 2, characters 0, 1 and 2 are available,
        // plus any priced 0.
        bool available = i <= owned || playerData[i].price == 0;
        SetSprite(i, available ? buttonSprites.Unlock : buttonSprites.Lock);
        anyLocked = anyLocked || !available;
        if (Button* b = playerData[i].button.get())
            b->interactable = available;
    }
    // Must follow the loop, which has just given every character a locked or unlocked look.
    SetSprite(PlayerSelectionPrefs::GetSelectedPlayer(), buttonSprites.Selected);
    if (GameObject* area = PriceObject.get())
        area->SetActive(anyLocked);
    int balance = GameCurrency::GetTotalCurrency();
    // A locked character always lies past the owned index, so owned + 1 names an entry.
    if (anyLocked && owned + 1 < static_cast<int>(playerData.size())) {
        price = playerData[owned + 1].price;
        if (Text* t = RemainingPriceText.get())
            t->text = std::to_string(balance) + "/" + std::to_string(price);
        // A balance of 300 against a price of 400 fills 0.75 of the bar, and 500 is held at 1. A
        // price of 0 shows a full bar instead of dividing by it.
        if (UiImage* fill = BarFillForRemainingPrice.get())
            fill->fillAmount = price > 0 ? std::clamp(static_cast<float>(balance) / price, 0.f, 1.f) : 1.f;
        if (Text* t = priceText.get())
            t->text = std::to_string(price);
    } else {
        price = 0;
        if (Text* t = RemainingPriceText.get())
            t->text = std::to_string(balance);
        if (UiImage* fill = BarFillForRemainingPrice.get())
            fill->fillAmount = 1.f;
        if (Text* t = priceText.get())
            t->text.clear();
    }
}

void PlayerSelection::SelectPlayerButton() {
    GameObject* selected = EventSystem::current().currentSelectedGameObject();
    Button* clicked = selected ? selected->GetComponent<Button>() : nullptr;
    // Clears the old selection's look while the store still holds its index; after
    // SetSelectedPlayer that index would be gone.
    SetSprite(PlayerSelectionPrefs::GetSelectedPlayer(), buttonSprites.Unlock);
    for (int i = 0; i < static_cast<int>(playerData.size()); ++i) {
        if (clicked && playerData[i].button.get() == clicked) {
            SetSprite(i, buttonSprites.Selected);
            PlayerSelectionPrefs::SetSelectedPlayer(i);
            break;
        }
    }
}

void PlayerSelection::Buy() {
    if (m_sweeping)
        return;
    // Declared outside the transaction's scope, so the sweep or the panel starts only after that
    // scope has closed.
    bool bought = false;
    {
        StoreTransaction saving("a purchase");
        bought = GameCurrency::CanBuy(price, "Player_Buy", "1", kSink);
        if (bought)
            PlayerSelectionPrefs::IncreamentTotalPlayerUnlock();
    }
    if (bought) {
        StartCoroutine(FakeAnimation());
    } else {
        MetaScreens::OpenNotEnoughCoinsPanel(NotEnoughCoinPanel.get());
    }
}

Routine PlayerSelection::FakeAnimation() {
    m_sweeping = true;
    if (Button* buy = BuyBtn.get())
        buy->interactable = false;
    // Buy has already raised the count, so this is the index of the character just bought.
    int u = PlayerSelectionPrefs::TotalPlayerUnlock();
    int n = static_cast<int>(playerData.size());
    // With 8 characters and index 3 this gives 5 / 2 = 2 passes over buttons 3 to 7, 10 highlights
    // or about 1.4 s. For the last character it gives 0, and the selection follows at once.
    int passes = (n - u) / 2;
    for (int pass = 0; pass < passes; ++pass) {
        for (int i = u; i < n; ++i) {
            SetTint(i, kHighlight);
            co_await Seconds(kHighlightSeconds);
            SetTint(i, glm::vec4(1.f));
        }
    }
    // Stored before Refresh, which reads the selection back to paint it.
    PlayerSelectionPrefs::SetSelectedPlayer(u);
    Refresh();
    if (Button* buy = BuyBtn.get())
        buy->interactable = true;
    m_sweeping = false;
    co_await NextFrame();
}

} // namespace qs
