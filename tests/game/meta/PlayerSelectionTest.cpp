/*
 * Builds a character shop in code, presses its buttons by name and compares saved progress, coins,
 * recorded analytics and widget state with what the shop should leave behind. Build wires the
 * widgets to a PlayerSelection and runs one frame, so progress the shop must start with is saved
 * before that call, while coins can be set after it. A purchase has two stages: the click takes
 * the coins and raises the unlock count at once, then a highlight sweep runs over many frames and
 * its end changes the selection. Tests move through the sweep by running frames.
 */
#include "game/meta/PlayerSelection.h"

#include "MetaFixture.h"
#include "game/progress/PlayerSelectionPrefs.h"

#include <vector>

namespace qs::test {
namespace {

// The three looks differ in both name and colour, so a check on either one tells which look a
// button was given.
const ButtonSprite kLock{"Lock", {0.3f, 0.3f, 0.35f, 1.f}};
const ButtonSprite kUnlock{"Unlock", {0.9f, 0.9f, 1.f, 1.f}};
const ButtonSprite kSelected{"Selected", {1.f, 0.8f, 0.2f, 1.f}};

// The shop of eight characters priced 0, 500, 1000, 2000, ... unless a test gives its own prices.
struct ShopFixture : MetaFixture {
    PlayerSelection* shop = nullptr;
    GameObject* panel = nullptr;
    GameObject* priceArea = nullptr;
    GameObject* notEnough = nullptr;
    Button* buy = nullptr;
    Text* remaining = nullptr;
    Text* priceText = nullptr;
    UiImage* bar = nullptr;
    // These three vectors run parallel to shop->playerData: index i is the same character in all
    // of them. The pointers do not own what they point at.
    std::vector<Button*> buttons;
    std::vector<Text*> specialities;
    std::vector<Text*> values;

    // Meant for one call per test: the vectors are appended to and not cleared, so after a second
    // call index 0 would still name a button of the first shop.
    void Build(std::vector<int> prices = {0, 500, 1000, 2000, 3000, 5000, 8000, 12000}) {
        // The component is added before its fields are filled in, so the whole construction sits
        // inside one batch, and the frame after EndBatch gives the finished shop its first run.
        engine.BeginBatch();
        panel = &MakeGroup(*canvas, "ShopPanel");
        priceArea = &MakeGroup(*panel, "PriceObject");
        buy = &MakeButton(*priceArea, "BuyButton");
        remaining = &MakeText(*priceArea, "RemainingPrice");
        priceText = &MakeText(*priceArea, "Price");
        bar = &UiFactory::Image(engine, *priceArea, "BarFill", UiRect::Stretch(), glm::vec4(1.f));
        notEnough = &MakeGroup(*canvas, "NotEnoughCoinsPanel");
        notEnough->SetActive(false);
        shop = &panel->AddComponent<PlayerSelection>();
        shop->PriceObject = priceArea;
        shop->BuyBtn = buy;
        shop->RemainingPriceText = remaining;
        shop->priceText = priceText;
        shop->BarFillForRemainingPrice = bar;
        shop->NotEnoughCoinPanel = notEnough;
        shop->buttonSprites = {kLock, kUnlock, kSelected};
        for (size_t i = 0; i < prices.size(); ++i) {
            PlayerData d;
            d.Name = "Character" + std::to_string(i);
            buttons.push_back(&MakeButton(*panel, "Character" + std::to_string(i)));
            specialities.push_back(&MakeText(buttons.back()->gameObject(), "Speciality"));
            values.push_back(&MakeText(buttons.back()->gameObject(), "Value"));
            d.button = buttons.back();
            d.SpacialityText = specialities.back();
            d.SpacialityValueText = values.back();
            // Even indexes get Health and odd ones Speed, with a value of 5 + 5i. Character 2
            // therefore has Health at 5 + 10 = 15, shown as "+15%".
            d.playerSpeciality = i % 2 ? PlayerSpeciality::Speed : PlayerSpeciality::Health;
            d.SpacialityValue = 5 + 5 * static_cast<int>(i);
            d.price = prices[i];
            shop->playerData.push_back(d);
        }
        engine.EndBatch();
        engine.RunFrames(1);
    }
    // Reads the sprite name back from the button's own image, so tests check the look that was
    // applied and not the shop's internal state.
    std::string sprite(int i) const { return buttons[i]->image()->sprite; }
};

TEST_F(ShopFixture, FreshInstallOwnsTheFirstAndAsksFiveHundredForTheNext) {
    Build();
    EXPECT_EQ(sprite(0), "Selected");
    EXPECT_EQ(sprite(1), "Lock");
    EXPECT_FALSE(buttons[1]->interactable);
    EXPECT_TRUE(buttons[0]->interactable);
    EXPECT_TRUE(priceArea->activeSelf());
    // The text is the balance over the price of the next character to buy, here no coins towards
    // 500.
    EXPECT_EQ(remaining->text, "0/500");
    EXPECT_EQ(priceText->text, "500");
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.f);
    EXPECT_EQ(shop->price, 500);
    // The look's colour is what the button draws.
    EXPECT_EQ(buttons[1]->image()->color, kLock.color);
}

TEST_F(ShopFixture, SpecialityTextsNameTheSpecialityAndItsPercentage) {
    Build();
    EXPECT_EQ(specialities[0]->text, "Health");
    EXPECT_EQ(specialities[1]->text, "Speed");
    EXPECT_EQ(values[2]->text, "+15%");
}

TEST_F(ShopFixture, AFreeCharacterAfterALockedOneIsSelectableButNotNextToBuy) {
    // A price of 0 counts as owned without a purchase. Character 2 is therefore open while
    // character 1 is locked, and the next to buy is the first locked one at 500, not the one at
    // 1000.
    Build({0, 500, 0, 1000});
    EXPECT_EQ(sprite(2), "Unlock");
    EXPECT_TRUE(buttons[2]->interactable);
    EXPECT_EQ(shop->price, 500);
    ASSERT_TRUE(ui->ClickByName("Character2"));
    EXPECT_EQ(PlayerSelectionPrefs::GetSelectedPlayer(), 2);
    EXPECT_EQ(sprite(2), "Selected");
    EXPECT_EQ(sprite(0), "Unlock");
    // A locked character cannot be clicked.
    EXPECT_FALSE(ui->ClickByName("Character1"));
    EXPECT_EQ(PlayerSelectionPrefs::GetSelectedPlayer(), 2);
}

TEST_F(ShopFixture, TheBarAndTextsFollowEveryBalanceChange) {
    Build();
    GameCurrency::AddCurrency(150, "Spin", "0", 1);
    EXPECT_EQ(remaining->text, "150/500");
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.3f);
    // The balance is now 150 + 600 = 750. The text shows it as it is, but 750 / 500 = 1.5 is
    // capped, so the bar stops at 1.
    GameCurrency::AddCurrency(600, "Mission1Reward", "0", 1);
    EXPECT_EQ(remaining->text, "750/500");
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.f);
}

TEST_F(ShopFixture, BuyingWithExactlyThePriceSweepsTwentyOneHighlightsThenSelects) {
    Build();
    SetCoins(500);
    auto& coinText = MakeText(*canvas, "Coins");
    // The label is handed over before the click, so it has to drop to "0" as part of the spend
    // itself.
    GameCurrency::AutomaticUpdateTotalCurrency(&coinText);
    ASSERT_TRUE(ui->ClickByName("BuyButton"));
    // The spend is made and shown before the sweep starts.
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(coinText.text, "0");
    // The count leaves out the first character, which is owned from the start: 0 means character 0
    // alone, 1 means characters 0 and 1.
    EXPECT_EQ(PlayerSelectionPrefs::TotalPlayerUnlock(), 1);
    ASSERT_EQ(GameAnalytics::recorded().size(), 1u);
    EXPECT_EQ(GameAnalytics::recorded()[0].flow, "Sink");
    EXPECT_FALSE(buy->interactable);
    EXPECT_TRUE(shop->sweeping());

    int highlights = 0;
    std::vector<int> order;
    // Remembers the previous frame's state. A highlight stays lit for several frames, so counting
    // only the change from unlit to lit makes it count once.
    bool wasLit[8] = {};
    int frames = 0;
    // The cap of 600 frames, ten seconds at 60 frames a second, turns a sweep that does not end
    // into a failed check instead of a hang.
    while (shop->sweeping() && frames < 600) {
        for (int i = 0; i < 8; ++i) {
            bool lit = shop->tint(i) == PlayerSelection::kHighlight;
            if (lit && !wasLit[i]) {
                ++highlights;
                order.push_back(i);
                // The highlight multiplies the look's colour component by component. Character 1
                // still wears the Lock look here although it is already paid for, because its look
                // changes when the sweep ends.
                EXPECT_EQ(buttons[i]->image()->color,
                          shop->buttonSprites.Lock.color * PlayerSelection::kHighlight)
                    << i;
            }
            wasLit[i] = lit;
        }
        engine.RunFrames(1);
        ++frames;
    }
    EXPECT_EQ(highlights, 21);
    // Three passes over characters 1 to 7, in order.
    ASSERT_EQ(order.size(), 21u);
    // k = 0 to 6 gives characters 1 to 7, and k = 7 starts again at 1. Character 0 is left out of
    // the passes.
    for (int k = 0; k < 21; ++k)
        EXPECT_EQ(order[k], 1 + k % 7);
    // 21 waits of 0.14 s, each rounded up to whole frames.
    float seconds = frames / 60.f;
    // 21 x 0.14 s is 2.94 s. The lower bound gives way by one frame, and the upper bound allows
    // one extra frame per wait: 2.94 + 0.35 = 3.29 s.
    EXPECT_GE(seconds, 2.94f - 1.f / 60);
    EXPECT_LE(seconds, 2.94f + 21.f / 60);
    EXPECT_EQ(PlayerSelectionPrefs::GetSelectedPlayer(), 1);
    EXPECT_EQ(sprite(1), "Selected");
    EXPECT_EQ(sprite(0), "Unlock");
    EXPECT_TRUE(buy->interactable);
    EXPECT_EQ(remaining->text, "0/1000");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(shop->tint(i), glm::vec4(1.f));
}

TEST_F(ShopFixture, NotEnoughCoinsTakesNothingAndOpensThePanel) {
    Build();
    // One coin short of 500, the largest balance that must still be refused.
    SetCoins(499);
    ASSERT_TRUE(ui->ClickByName("BuyButton"));
    EXPECT_EQ(Coins(), 499);
    EXPECT_EQ(PlayerSelectionPrefs::TotalPlayerUnlock(), 0);
    EXPECT_TRUE(GameAnalytics::recorded().empty());
    EXPECT_TRUE(notEnough->activeSelf());
    EXPECT_FALSE(shop->sweeping());
}

TEST_F(ShopFixture, TheLastCharacterIsSelectedAtOnceAndThenTheShopIsComplete) {
    // Saved before Build so the shop starts with characters 0 to 6 owned. Character 7 is the next
    // to buy, and 20000 - 12000 leaves 8000.
    Prefs::SetInt("TotalPlayerPlayerUnlock", 6);
    SetCoins(20000);
    Build();
    ASSERT_TRUE(ui->ClickByName("BuyButton"));
    EXPECT_EQ(Coins(), 8000);
    // No passes with one character left: selected within the frame after the purchase.
    engine.RunFrames(2);
    EXPECT_FALSE(shop->sweeping());
    EXPECT_EQ(PlayerSelectionPrefs::GetSelectedPlayer(), 7);
    EXPECT_FALSE(priceArea->activeSelf());
    // With nothing left to buy there is no price to divide by, so the text shows the balance alone
    // and the bar stands full.
    EXPECT_EQ(remaining->text, "8000");
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.f);
    EXPECT_EQ(priceText->text, "");
    EXPECT_EQ(shop->price, 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(buttons[i]->interactable) << i;
}

TEST_F(ShopFixture, LeavingThePanelMidSweepKeepsThePurchaseButNotTheSelection) {
    Build();
    SetCoins(600);
    ASSERT_TRUE(ui->ClickByName("BuyButton"));
    Seconds(0.5f);
    panel->SetActive(false);
    // Longer than the whole sweep of about three seconds, so a sweep that carried on behind the
    // hidden panel would have selected character 1 by now.
    Seconds(4.f);
    EXPECT_EQ(PlayerSelectionPrefs::TotalPlayerUnlock(), 1);
    EXPECT_EQ(PlayerSelectionPrefs::GetSelectedPlayer(), 0);
    panel->SetActive(true);
    engine.RunFrames(1);
    // The sweep was cut off with the button disabled and a tint possibly applied, so showing the
    // panel again has to undo both.
    EXPECT_TRUE(buy->interactable);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(shop->tint(i), glm::vec4(1.f));
}

TEST_F(ShopFixture, AShopThatStartsHiddenCanBeRefreshedBeforeItFirstShows) {
    Build();
    engine.BeginBatch();
    GameObject& hidden = MakeGroup(*canvas, "HiddenShop");
    // Hidden before the component is added, so the shop has not been awake when Refresh is called
    // on it.
    hidden.SetActive(false);
    auto& other = hidden.AddComponent<PlayerSelection>();
    auto& b0 = MakeButton(hidden, "A");
    auto& b1 = MakeButton(hidden, "B");
    other.buttonSprites = {kLock, kUnlock, kSelected};
    // The price texts, bar and buy button stay unset on this shop, so Refresh also has to work
    // without them. The first entry keeps its default price and the second, at 500, is the one
    // left to buy.
    other.playerData = {PlayerData{}, PlayerData{}};
    other.playerData[0].button = &b0;
    other.playerData[1].button = &b1;
    other.playerData[1].price = 500;
    engine.EndBatch();
    // A balance change reaches only shops that are awake; a direct refresh must not fail on a sleeping one.
    other.Refresh();
    EXPECT_EQ(b1.image()->sprite, "Lock");
    EXPECT_EQ(other.price, 500);
}

} // namespace
} // namespace qs::test
