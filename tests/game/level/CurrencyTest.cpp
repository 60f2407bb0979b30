/*
 * Checks the saved currency balance through GameCurrency: buying, adding, label updates, listener
 * lifetime and the limits of the number range. A test seeds the balance by writing the
 * TotalCurrency preference straight into the fixture's in-memory store, calls GameCurrency, then
 * reads back the balance, labels, listener counts or recorded analytics. Listeners and recorded
 * events are static state that outlives a loop turn, so loops that count them clear them for each
 * case.
 */
#include "LevelFixture.h"

#include <limits>

namespace qs::test {
namespace {

// Gives these tests their own suite name. None of them calls Build, so the engine starts without a
// level and the fixture's scene pointers stay null.
struct Currency : LevelFixture {};

TEST_F(Currency, CanBuySpendsOnlyWhatTheBalanceCovers) {
    // A balance equal to the price is enough, and 299 against 300 must leave the balance, the
    // event and the analytics untouched. A price of 0 on an empty wallet still counts as a
    // purchase, so it fires the event and records a sink of 0.
    struct Case {
        int balance, price;
        bool bought;
        int after;
    } cases[] = {{300, 300, true, 0}, {299, 300, false, 299}, {1000, 300, true, 700}, {0, 0, true, 0}};
    for (const Case& c : cases) {
        Prefs::SetInt("TotalCurrency", c.balance);
        GameAnalytics::ClearRecorded();
        int fired = 0;
        GameCurrency::OnAddCurrency.AddListener([&] { ++fired; });
        EXPECT_EQ(GameCurrency::CanBuy(c.price, "Player_Buy", "1", 2), c.bought);
        EXPECT_EQ(GameCurrency::GetTotalCurrency(), c.after);
        EXPECT_EQ(fired, c.bought ? 1 : 0);
        EXPECT_EQ(GameAnalytics::recorded().size(), c.bought ? 1u : 0u);
        if (c.bought) {
            EXPECT_EQ(GameAnalytics::recorded()[0].flow, "Sink");
            EXPECT_FLOAT_EQ(GameAnalytics::recorded()[0].amount, float(c.price));
        }
        // The listener holds a reference to this turn's fired counter, so it has to go before the
        // counter does; left in place, it would also run during the next case.
        GameCurrency::DeleteAllListener({});
    }
}

TEST_F(Currency, ListenersShowTheNewBalanceBeforeTheChangeEventFires) {
    auto& a = engine.CreateGameObject("a").AddComponent<Text>();
    // Registering a label fills it at once, which is why it reads 0 before any change is made.
    GameCurrency::AutomaticUpdateTotalCurrency(&a);
    EXPECT_EQ(a.text, "0");
    std::string seenInCallback;
    // The callback copies the label at the moment the event fires. If the event came before the
    // label update, it would see 0 instead of 250.
    GameCurrency::OnAddCurrency.AddListener([&] { seenInCallback = a.text; });
    GameCurrency::AddCurrency(250, "Mission1Reward", "0", 1);
    EXPECT_EQ(seenInCallback, "250");
    GameCurrency::AddCurrency(-1000, "Test", "0", 1); // no bound in either direction
    EXPECT_EQ(a.text, "-750");
}

TEST_F(Currency, AListHandedOverIsSharedSoLaterAdditionsAreServed) {
    auto list = std::make_shared<TextList>();
    GameCurrency::AutomaticUpdateTotalCurrencyList(list);
    auto& late = engine.CreateGameObject("late").AddComponent<Text>();
    // The label joins after the list was registered, so it is served only if GameCurrency keeps
    // the shared list itself and not a copy of its entries.
    list->emplace_back(&late);
    GameCurrency::AddCurrency(5, "Spin", "0", 1);
    EXPECT_EQ(late.text, "5");
}

TEST_F(Currency, ASceneUnloadDropsOnlyTheOldScenesRegistrations) {
    Text* oldText = nullptr;
    Text* newText = nullptr;
    int oldFired = 0, newFired = 0;
    engine.scenes().SetBuildList({{"A",
                                   [&](Engine& e) {
                                       oldText = &e.CreateGameObject("t").AddComponent<Text>();
                                       GameCurrency::AutomaticUpdateTotalCurrency(oldText);
                                       GameCurrency::OnAddCurrency.AddListener([&] { ++oldFired; });
                                   }},
                                  {"B", [&](Engine& e) {
                                       newText = &e.CreateGameObject("t").AddComponent<Text>();
                                       GameCurrency::AutomaticUpdateTotalCurrency(newText);
                                       GameCurrency::OnAddCurrency.AddListener([&] { ++newFired; });
                                   }}});
    engine.AddStartupHook(&GameCurrency::InitializeOnLoad);
    engine.scenes().LoadScene(0);
    engine.Frame(1.f / 60);
    GameCurrency::AddCurrency(1, "Win", "0", 1);
    EXPECT_EQ(oldFired, 1);
    engine.scenes().LoadScene(1);
    engine.Frame(1.f / 60);
    // The balance lives in the store and carries over from scene A, so this second coin makes 2.
    // The old counter stays at 1 because its listener went with scene A.
    GameCurrency::AddCurrency(1, "Win", "0", 1);
    EXPECT_EQ(oldFired, 1);
    EXPECT_EQ(newFired, 1);
    EXPECT_EQ(newText->text, "2");
}

// A balance near either 32-bit bound stops there instead of overflowing (which would abort under the
// sanitizers and wrap a fortune negative in a release build).
TEST_F(Currency, TheBalanceStopsAtTheThirtyTwoBitBounds) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // The sum is limited only when it leaves the range. The lowest plus the highest value is -1,
    // which fits and must come through unchanged, while kMin + 5 - 10 would land five below the
    // bound and stops at kMin.
    struct Case {
        int balance, change, after;
    } cases[] = {{kMax - 100, 200, kMax}, {kMax, kMax, kMax}, {kMin + 5, -10, kMin},
                 {kMin, kMin, kMin},      {kMax, kMin, -1},   {10, -4, 6}};
    for (const Case& c : cases) {
        Prefs::SetInt("TotalCurrency", c.balance);
        GameCurrency::AddCurrency(c.change, "Win", "0", 1);
        EXPECT_EQ(GameCurrency::GetTotalCurrency(), c.after) << c.balance << " + " << c.change;
    }
    // A win on a full wallet through the level itself.
    Prefs::SetInt("TotalCurrency", kMax - 1);
    GameCurrency::AddCurrency(200, "Win", "0", 1);
    EXPECT_EQ(GameCurrency::GetTotalCurrency(), kMax);
    // The lowest price has no 32-bit negative; the spend still cannot wrap.
    Prefs::SetInt("TotalCurrency", 7);
    // Any balance covers a negative price, so the purchase goes through. Taking away kMin adds
    // 2147483648 to 7, which is past the upper bound, so the balance ends at kMax.
    EXPECT_TRUE(GameCurrency::CanBuy(kMin, "Player_Buy", "1", 2));
    EXPECT_EQ(GameCurrency::GetTotalCurrency(), kMax);
}

TEST_F(Currency, AChangeAtTheBoundsReportsWhatMoved) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // The reported amount is the distance the balance really moved, without a sign. Adding 250 at
    // kMax - 100 reports 100, and taking 100 at kMin + 50 reports 50. Going from kMax to -1 moves
    // 2147483648, one more than an int holds, hence the 64-bit sum.
    struct Case {
        int balance, change, flow;
        float reported;
    } cases[] = {{kMax - 100, 250, 1, 100.f},
                 {kMax, 250, 1, 0.f},
                 {kMin + 50, -100, 2, 50.f},
                 {kMax, kMin, 2, float(std::int64_t{kMax} + 1)},
                 {10, -4, 2, 4.f}};
    for (const Case& c : cases) {
        Prefs::SetInt("TotalCurrency", c.balance);
        GameAnalytics::ClearRecorded();
        GameCurrency::AddCurrency(c.change, "Spin", "0", c.flow);
        // A change that moves nothing, such as 250 on a full wallet, is still recorded once. The
        // assertion stops the test before the index below could read an empty list.
        ASSERT_EQ(GameAnalytics::recorded().size(), 1u);
        EXPECT_FLOAT_EQ(GameAnalytics::recorded()[0].amount, c.reported) << c.balance << " + " << c.change;
    }
}

} // namespace
} // namespace qs::test
