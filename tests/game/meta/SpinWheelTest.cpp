/*
 * Checks the prize wheel together with the daily free spin. The pick and number tests call static
 * functions directly, while the fixture tests build a whole panel, spin it, and read back coins,
 * captions, the resting angle and which spin button is showing. Time comes from two sources that
 * move separately: Seconds runs frames to turn the wheel, and the member now feeds the application
 * clock that decides when a free spin is due. After changing now or the stored moment on a built
 * panel, a test calls Refresh so that the buttons are worked out again.
 */
#include "game/meta/SpinWheel.h"

#include "MetaFixture.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "game/meta/TovikDailyReward.h"
#include "game/progress/DateTimePref.h"

#include <chrono>
#include <map>
#include <vector>

namespace qs::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// The spin panel: a wheel of eight segments, its captions and prize board, the two
// spin buttons under a holder, and a clock the test sets.
struct SpinFixture : MetaFixture {
    // Starts at 09:00 UTC on a fixed day. The clock callback reads this member at each call, so
    // assigning to it moves the game's time.
    Clock::time_point now = Clock::time_point(std::chrono::sys_days(std::chrono::year(2026) / 3 / 14)) + 9h;
    SpinWheel* wheel = nullptr;
    TovikDailyReward* daily = nullptr;
    GameObject* panel = nullptr;
    GameObject* holder = nullptr;
    GameObject* spinToWin = nullptr;
    GameObject* winTab = nullptr;
    GameObject* board = nullptr;
    Text* prizeText = nullptr;
    Button* spinBtn = nullptr;
    Button* adBtn = nullptr;
    std::vector<Text*> segmentTexts;

    void SetUp() override {
        MetaFixture::SetUp();
        Application::SetClock([this] { return now; });
    }
    void TearDown() override {
        // The callback holds a pointer to this fixture, so it is replaced by an empty one before
        // the fixture goes away.
        Application::SetClock({});
        MetaFixture::TearDown();
    }

    // Each part is a prize and its weight, and the default weights add up to 100. A test that
    // needs a certain winner passes a weight of zero for the other segments.
    void Build(std::vector<SpinPart> parts = {
                   {100, 20}, {250, 20}, {500, 15}, {12000, 5}, {150, 15}, {1000, 10}, {50, 10}, {2000, 5}}) {
        engine.BeginBatch();
        panel = &MakeGroup(*canvas, "SpinPanel");
        GameObject& wheelObject = MakeGroup(*panel, "Wheel");
        holder = &MakeGroup(*panel, "ButtonsHolder");
        spinBtn = &MakeButton(*holder, "SpinButton");
        adBtn = &MakeButton(*holder, "SpinAdButton");
        spinToWin = &MakeGroup(*panel, "SpinToWin");
        winTab = &MakeGroup(*panel, "WinPrizeTab");
        board = &MakeGroup(*panel, "WinBoard");
        // Hidden from the start, so finding it active later shows that the end of a spin opened
        // it.
        board->SetActive(false);
        prizeText = &MakeText(*board, "WinPrizeText");
        daily = &panel->AddComponent<TovikDailyReward>();
        daily->SpinBtn = spinBtn;
        daily->SpinAdBtn = adBtn;
        wheel = &wheelObject.AddComponent<SpinWheel>();
        wheel->SpinValues = parts;
        // The captions go to the wheel and to the fixture in the same order, so index 3 means the
        // fourth prize in both lists.
        for (size_t i = 0; i < parts.size(); ++i) {
            segmentTexts.push_back(&MakeText(wheelObject, "Prize" + std::to_string(i)));
            wheel->SpinPrizeTexts.push_back(segmentTexts.back());
        }
        // Both curves go from 0 to 1, so the resting angle does not depend on which of them drives
        // a spin.
        wheel->animationCurves = {AnimationCurve::EaseInOut(0, 0, 1, 1),
                                  AnimationCurve({{0, 0, 0, 2.f}, {1, 1, 0, 0}})};
        wheel->SpinToWin = spinToWin;
        wheel->WinPrizeTab = winTab;
        wheel->WinPrizeText = prizeText;
        wheel->WinBoardObject = board;
        wheel->tovikDailyReward = daily;
        wheel->ButtonsHolder = holder;
        // A click by name reaches the wheel through this listener; some tests call Spin directly
        // instead.
        spinBtn->onClick.AddPersistentListener([this] { wheel->Spin(); });
        engine.EndBatch();
        engine.RunFrames(1);
    }
    // Tells which button is offered and also checks that exactly one of the two is active. It
    // reads activeSelf, which ignores the parent, so it gives an answer during a spin too, while
    // the holder is hidden.
    bool FreeSpinShown() const {
        EXPECT_NE(spinBtn->gameObject().activeSelf(), adBtn->gameObject().activeSelf());
        return spinBtn->gameObject().activeSelf();
    }
};

TEST(SpinPick, WeightsFiftyThirtyTwentyOverTheWholeRange) {
    // Every r from 1 to 100 lands where the running sums say, found by running the pick until each r shows.
    Engine engine;
    std::vector<SpinPart> parts = {{1, 50}, {2, 30}, {3, 20}};
    std::map<int, int> counts;
    for (int i = 0; i < 20000; ++i)
        ++counts[SpinWheel::GetRandomValue(parts).prize];
    // Over 20,000 draws the standard deviation for the 50 percent prize is about 71, so a margin
    // of 400 is more than five of them and a failure by chance is very unlikely.
    EXPECT_NEAR(counts[1], 10000, 400);
    EXPECT_NEAR(counts[2], 6000, 400);
    EXPECT_NEAR(counts[3], 4000, 400);
    // The same walk with r fixed: replay the engine's draws to see which r each pick used.
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        // Seeding twice with the same value makes r the number that the pick itself will draw.
        // This depends on GetRandomValue taking its first draw from the same range, 1 to 100.
        Random::InitState(seed);
        int r = Random::Range(1, 101);
        Random::InitState(seed);
        int prize = SpinWheel::GetRandomValue(parts).prize;
        // The running sums are 50, 80 and 100, with each bound belonging to the lower segment: 50
        // gives the first prize, 51 the second and 81 the third.
        int expected = r <= 50 ? 1 : r <= 80 ? 2 : 3;
        EXPECT_EQ(prize, expected) << "r = " << r;
    }
}

TEST(SpinPick, ASegmentOfWeightZeroNeverWins) {
    Engine engine;
    // The zero weight stands first, where its running sum is 0. A draw starts at 1, so it has to
    // pass over this segment and land on the second.
    std::vector<SpinPart> parts = {{1, 0}, {2, 10}};
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(SpinWheel::GetRandomValue(parts).prize, 2);
}

TEST(SpinPick, PrizesAreGroupedInThrees) {
    // Groups are counted from the right and the minus sign stays outside them, so -2500 becomes
    // -2,500. Zero gives an empty text.
    struct Case {
        int value;
        const char* text;
    } cases[] = {{12000, "12,000"},   {1500, "1,500"},        {0, ""},          {7, "7"}, {999, "999"},
                 {100000, "100,000"}, {1234567, "1,234,567"}, {-2500, "-2,500"}};
    for (const Case& c : cases)
        EXPECT_EQ(SpinWheel::GroupedDigits(c.value), c.text) << c.value;
}

TEST_F(SpinFixture, SetUpWritesEachSegmentsPrizeAndTheAnglePerSegment) {
    Build();
    EXPECT_FLOAT_EQ(wheel->anglePerItem(), 45.f);
    // The caption on a segment is the plain number; only the win board groups the digits, as
    // 12,000.
    EXPECT_EQ(segmentTexts[3]->text, "12000");
    EXPECT_TRUE(spinToWin->activeSelf());
    EXPECT_FALSE(winTab->activeSelf());
    Engine seven;
    auto& w = seven.CreateGameObject("Wheel").AddComponent<SpinWheel>();
    w.SpinValues.assign(7, SpinPart{10, 1});
    seven.RunFrames(1);
    // 360 / 7 is about 51.43, and the expected 51 shows that the fraction is dropped. Eight
    // segments divide evenly into 45.
    EXPECT_FLOAT_EQ(w.anglePerItem(), 51.f);
}

TEST_F(SpinFixture, ASpinPaysAtOnceTurnsFiveSecondsAndRestsOnTheWinner) {
    // Only segment 3 can win.
    Build({{100, 0}, {250, 0}, {500, 0}, {12000, 1}, {150, 0}, {1000, 0}, {50, 0}, {2000, 0}});
    ASSERT_TRUE(FreeSpinShown());
    ASSERT_TRUE(ui->ClickByName("SpinButton"));
    // The prize is chosen and paid by the click itself, before the wheel has turned. The animation
    // only leads up to showing it.
    EXPECT_EQ(Coins(), 12000);
    ASSERT_EQ(GameAnalytics::recorded().size(), 1u);
    EXPECT_EQ(GameAnalytics::recorded()[0].itemType, "Spin");
    EXPECT_TRUE(wheel->spinning());
    EXPECT_FALSE(holder->activeSelf());
    // Pressing spin again while it turns does nothing.
    wheel->Spin();
    // An accepted second spin would have raised this to 24,000.
    EXPECT_EQ(Coins(), 12000);
    Seconds(2.5f);
    EXPECT_TRUE(wheel->spinning());
    // The two waits add up to 5.1 seconds, just over the five that the turn takes.
    Seconds(2.6f);
    EXPECT_FALSE(wheel->spinning());
    // 45 x 3 + 2160 = 2295 degrees, resting at 135.
    EXPECT_NEAR(wheel->currentAngle(), 135.f, 1e-2f);
    EXPECT_EQ(prizeText->text, "12,000");
    EXPECT_TRUE(board->activeSelf());
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_FALSE(spinToWin->activeSelf());
    EXPECT_TRUE(winTab->activeSelf());
    // The spin used up the free spin.
    EXPECT_FALSE(FreeSpinShown());
}

TEST_F(SpinFixture, TheNextSpinStartsFromWhereTheLastOneRested) {
    Build({{100, 0}, {250, 0}, {500, 0}, {12000, 1}, {150, 0}, {1000, 0}, {50, 0}, {2000, 0}});
    wheel->Spin();
    Seconds(5.2f);
    ASSERT_NEAR(wheel->currentAngle(), 135.f, 1e-2f);
    // The clock stands still in this test, so the extra spin comes from AddSpin and not from a
    // day's wait.
    wheel->AddSpin();
    wheel->Spin();
    // Forward from 135 to 2295 again: six whole turns, back under the same segment.
    Seconds(2.5f);
    // Start and rest are both 135, so without this look halfway a wheel that never moved would
    // pass.
    EXPECT_GT(std::abs(wheel->currentAngle() - 135.f), 1.f);
    Seconds(2.7f);
    EXPECT_NEAR(wheel->currentAngle(), 135.f, 1e-2f);
    EXPECT_EQ(Coins(), 24000);
}

TEST_F(SpinFixture, FreeSpinAtFirstLaunchThenAfterTwentyFourHoursNotBefore) {
    Build();
    EXPECT_TRUE(FreeSpinShown());
    wheel->Spin();
    EXPECT_FALSE(FreeSpinShown());
    Seconds(5.2f);
    struct Step {
        std::chrono::hours later;
        bool free;
    } steps[] = {{1h, false}, {23h, false}, {24h, true}, {25h, true}};
    // Seconds does not move this clock, so now is still the moment of the spin. The steps are
    // offsets from it, not from each other, and exactly 24 hours already counts as free.
    Clock::time_point spunAt = now;
    for (const Step& s : steps) {
        now = spunAt + s.later;
        daily->Refresh();
        EXPECT_EQ(FreeSpinShown(), s.free) << s.later.count() << " h";
    }
    // Just short of a day is still waiting.
    now = spunAt + 24h - 1s;
    daily->Refresh();
    EXPECT_FALSE(FreeSpinShown());
}

TEST_F(SpinFixture, TheAdsPayoutShowsTheFreeSpinAtOnceAndItsSpinRestartsTheWait) {
    Build();
    wheel->Spin();
    Seconds(5.2f);
    ASSERT_FALSE(FreeSpinShown());
    // The button changes within this call, without a Refresh and without the clock moving.
    daily->AddSpin();
    EXPECT_TRUE(FreeSpinShown());
    wheel->Spin();
    EXPECT_FALSE(FreeSpinShown());
    now += 23h;
    daily->Refresh();
    EXPECT_FALSE(FreeSpinShown());
}

TEST_F(SpinFixture, WithNoAdToShowTheAdButtonChangesNothing) {
    Build();
    wheel->Spin();
    Seconds(5.2f);
    std::string saved = Prefs::GetString("DateTimePref");
    // The click lands, since the button is active. With no reward following it, neither the
    // buttons nor the stored moment may change.
    ASSERT_TRUE(ui->ClickByName("SpinAdButton"));
    EXPECT_FALSE(FreeSpinShown());
    EXPECT_EQ(Prefs::GetString("DateTimePref"), saved);
}

TEST_F(SpinFixture, TheMomentIsStoredInTheTickFormatAndAFutureMomentWaits) {
    Build();
    daily->GetReward();
    std::string stored = Prefs::GetString("DateTimePref");
    ASSERT_TRUE(DateTimePref::DecodeTicks(stored));
    // Bit 63 marks a local time, so the stored number is negative.
    EXPECT_EQ(stored.front(), '-');
    EXPECT_EQ(DateTimePref::DecodeTimePoint(Prefs::GetString("DateTimePref")),
              std::chrono::time_point_cast<Clock::duration>(now));
    // A clock set back a day: no free spin until a day past the stored moment.
    now -= 24h;
    daily->Refresh();
    EXPECT_FALSE(FreeSpinShown());
    // The clock is now 47 - 24 = 23 hours past the stored moment, so the wait goes on. One more
    // hour completes the day.
    now += 47h;
    daily->Refresh();
    EXPECT_FALSE(FreeSpinShown());
    now += 1h;
    daily->Refresh();
    EXPECT_TRUE(FreeSpinShown());
}

// Ticks of 00:00 UTC on the first of January of `year`, which may lie far outside the system clock.
DateTimePref::Ticks TicksOfYear(int year) {
    // Days are counted first and multiplied in the Ticks type, so no system clock time point is
    // formed; one that counts nanoseconds in 64 bits ends in the year 2262. For 1600 the day count
    // is negative, and the epoch offset brings it back above zero.
    auto days = std::chrono::sys_days(std::chrono::year(year) / 1 / 1).time_since_epoch().count();
    return static_cast<DateTimePref::Ticks>(days) * 86'400 * DateTimePref::kTicksPerSecond +
           DateTimePref::kUnixEpochTicks;
}

TEST_F(SpinFixture, AStoredMomentInTheFutureWaitsHoweverFarAndOneLongPastIsFree) {
    const DateTimePref::Ticks nowTicks = DateTimePref::ToTicks(now);
    const DateTimePref::Ticks day = 86'400 * DateTimePref::kTicksPerSecond;
    // The cases lie on both sides of what a system clock may hold. A comparison that first turned
    // the ticks into a clock time point could overflow there and flip the answer.
    struct Case {
        const char* name;
        DateTimePref::Ticks ticks;
        bool free;
    } cases[] = {
        {"a day ahead", nowTicks + day, false},
        {"the year 2300, past the clock's end", TicksOfYear(2300), false},
        {"the year 9000", TicksOfYear(9000), false},
        {"the largest the format holds", (INT64_C(1) << 62) - 1, false},
        {"a day ago", nowTicks - day, true},
        {"the year 1600, before the clock's start", TicksOfYear(1600), true},
        {"the format's first tick", 0, true},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::SetString("DateTimePref", DateTimePref::EncodeTicks(c.ticks));
        LogCapture log;
        daily->Refresh();
        EXPECT_EQ(FreeSpinShown(), c.free);
        // A far-off moment is still a readable one, so it must not be reported the way broken text
        // is.
        EXPECT_FALSE(log.Contains(LogLevel::Error, "DateTimePref"));
    }
}

TEST_F(SpinFixture, UnreadableStoredTextOffersTheFreeSpinAndSaysWhy) {
    Prefs::SetString("DateTimePref", "not a moment");
    // The capture begins before Build because the panel reads the stored text as it starts, and
    // the message would be missed otherwise.
    LogCapture log;
    Build();
    EXPECT_TRUE(FreeSpinShown());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"DateTimePref\" holds \"not a moment\""));
    wheel->Spin();
    // The spin replaces the unreadable text with a valid moment, from which the next wait can be
    // measured.
    EXPECT_TRUE(DateTimePref::DecodeTicks(Prefs::GetString("DateTimePref")));
}

TEST_F(SpinFixture, ReEnablingThePanelRestoresTheCaptions) {
    Build();
    wheel->Spin();
    Seconds(5.2f);
    ASSERT_TRUE(winTab->activeSelf());
    // The finished spin has left the win tab showing. Switching the panel off and on has to bring
    // back the captions it had when first built.
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_TRUE(spinToWin->activeSelf());
    EXPECT_FALSE(winTab->activeSelf());
    EXPECT_TRUE(holder->activeSelf());
}

TEST_F(SpinFixture, TheWheelStandsStillWhileTheGameIsPaused) {
    Build();
    wheel->Spin();
    Seconds(1.f);
    Time::SetTimeScale(0.f);
    engine.RunFrames(1); // shows the angle reached before the pause
    float angle = wheel->currentAngle();
    // Ten seconds is twice the length of a spin, so a wheel that ignored the time scale would have
    // come to rest by now.
    Seconds(10.f);
    EXPECT_FLOAT_EQ(wheel->currentAngle(), angle);
    EXPECT_TRUE(wheel->spinning());
}

} // namespace
} // namespace qs::test
