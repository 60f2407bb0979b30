/*
 * Checks that TovikToggle changes its value at once while its look slides between off and on at a
 * steady rate. Build makes the switch in one batch, with or without a separate knob, markers and
 * track, after SetUp has added the UI system and fixed the screen size. The tests then click or
 * set the toggle, step frames and compare the slide position with the knob's place on screen and
 * the track's colour. A slide speed of 3 per second gives 0.05 per frame, and the expected values
 * follow from that.
 */
#include "game/shell/TovikToggle.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qs::test {
namespace {

// A settings switch as the menu builds it: a track image, two end markers and a knob,
// on a 1080 x 1920 screen so canvas units and pixels coincide.
struct ToggleFixture : ::testing::Test {
    Engine engine;
    UiSystem* ui = nullptr;
    TovikToggle* toggle = nullptr;
    // The knob and track stay null when Build is called without graphics, so knobX is for the
    // other case only.
    RectTransform* knob = nullptr;
    UiImage* track = nullptr;

    void SetUp() override {
        Log::SetConsoleEnabled(false);
        ui = &engine.AddSystem<UiSystem>(engine);
        ui->SetScreenSize({1080.f, 1920.f});
    }

    void Build(bool withGraphics, bool on) {
        engine.BeginBatch();
        GameObject& canvas = UiFactory::Canvas(engine, "Canvas").gameObject();
        RectTransform& body =
            UiFactory::Group(engine, canvas, "MusicToggle", UiRect::At({0.5f, 0.5f}, {}, {200, 80}));
        toggle = &body.gameObject().AddComponent<TovikToggle>();
        // Sets the starting value without raising onValueChanged.
        toggle->SetIsOnWithoutNotify(on);
        if (withGraphics) {
            toggle->drawSwitch = false;
            track = &UiFactory::Image(engine, body.gameObject(), "Track", UiRect::Stretch(), glm::vec4(1.f));
            // The body is 200 wide and centred at 540, so its left edge is at 440 and this
            // marker's centre at 480. The on marker mirrors it at 640 - 40 = 600, which leaves 120
            // for the knob to travel.
            auto& off = UiFactory::Group(engine, body.gameObject(), "OffPos",
                                         UiRect::At({0.f, 0.5f}, {40, 0}, {60, 60}));
            auto& onPos = UiFactory::Group(engine, body.gameObject(), "OnPos",
                                           UiRect::At({1.f, 0.5f}, {-40, 0}, {60, 60}));
            // Placed at 540, between the markers, so a reading of 480 or 600 shows that the toggle
            // moved it.
            knob = UiFactory::Image(engine, body.gameObject(), "Knob", UiRect::At({0.5f, 0.5f}, {}, {60, 60}),
                                    glm::vec4(1.f), SpriteShape::Circle)
                       .gameObject()
                       .GetComponent<RectTransform>();
            toggle->OffPos = &off;
            toggle->OnPos = &onPos;
            toggle->TogglePos = knob;
            toggle->ToggleImage = track;
            toggle->OnColor = glm::vec4(0.2f, 0.8f, 0.3f, 1.f);
            toggle->OffColor = glm::vec4(0.5f, 0.5f, 0.5f, 1.f);
        }
        engine.EndBatch();
    }
    void Seconds(float s) { engine.RunFrames(static_cast<int>(std::lround(s * 60.f))); }
    // ScreenRect gives the left edge; half the knob's width of 60 turns it into the centre.
    float knobX() const { return ui->ScreenRect(knob->gameObject()).x + 30.f; }
};

TEST_F(ToggleFixture, StartsOffLookingAndSlidesOnWithinAThirdOfASecond) {
    Build(true, true);
    engine.RunFrames(1);
    // One frame covers about 0.05, so a toggle that is already on still looks off here. The next
    // 21 frames would add 1.05, and the slide stops at exactly 1.
    EXPECT_LT(toggle->visualPosition(), 0.1f);
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(toggle->visualPosition(), 1.f);
    // The knob sits on the on marker (centre 1080/2 + 100 - 40) and the track wears the on colour.
    EXPECT_NEAR(knobX(), 600.f, 0.5f);
    EXPECT_EQ(track->color, toggle->OnColor);
}

TEST_F(ToggleFixture, SwitchedOnAndOffWithinATenthSlidesAThirdOfTheWayAndBack) {
    Build(true, false);
    engine.RunFrames(2);
    EXPECT_FLOAT_EQ(toggle->visualPosition(), 0.f);
    EXPECT_NEAR(knobX(), 480.f, 0.5f);
    ASSERT_TRUE(toggle->Click());
    Seconds(0.1f);
    // Six frames of 0.05 give 0.3, which puts the knob at 480 + 36 = 516 and the green channel at
    // 0.5 + 0.09 = 0.59.
    EXPECT_NEAR(toggle->visualPosition(), 0.3f, 1e-3f);
    EXPECT_NEAR(knobX(), 480.f + 0.3f * 120.f, 0.5f);
    EXPECT_NEAR(track->color.g, 0.5f + 0.3f * 0.3f, 1e-3f);
    // The second click turns the slide round from where it stands, so the way back takes the same
    // six frames.
    ASSERT_TRUE(toggle->Click());
    Seconds(0.1f);
    EXPECT_NEAR(toggle->visualPosition(), 0.f, 1e-3f);
    EXPECT_NEAR(knobX(), 480.f, 0.5f);
}

TEST_F(ToggleFixture, KeepsSlidingWhileTheGameIsPaused) {
    Build(true, false);
    engine.RunFrames(1);
    Time::SetTimeScale(0.f);
    toggle->SetIsOn(true);
    // The slide must run on unscaled time; 24 frames are enough for the 20 it needs.
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(toggle->visualPosition(), 1.f);
}

TEST_F(ToggleFixture, WithoutItsGraphicsItIsStillAPlainToggle) {
    Build(false, false);
    int changes = 0;
    bool last = false;
    toggle->onValueChanged.AddListener([&](bool on) {
        ++changes;
        last = on;
    });
    engine.RunFrames(1);
    // The click goes through the UI system by object name rather than straight to the toggle, so
    // it also proves the widget can be found and hit without graphics.
    ASSERT_TRUE(ui->ClickByName("MusicToggle"));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(last);
    Seconds(0.2f);
    // The widget's own knob follows the slide instead of snapping.
    EXPECT_NEAR(toggle->knobPosition, 0.6f, 0.02f);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(toggle->knobPosition, 1.f);
}

TEST_F(ToggleFixture, TheSwitchIsFoundAsAToggleAndCopiesAsItself) {
    Build(false, true);
    GameObject& body = toggle->gameObject();
    EXPECT_EQ(body.GetComponent<Toggle>(), toggle);
    EXPECT_EQ(toggle->typeName(), "TovikToggle");
    // The copy is made from an inactive object and read before any frame runs, so its on state
    // must come from the copying itself.
    body.SetActive(false);
    GameObject& copy = engine.Instantiate(body);
    auto* copied = copy.GetComponent<TovikToggle>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->isOn());
    EXPECT_FLOAT_EQ(copied->TransitionSpeed, 3.f);
}

} // namespace
} // namespace qs::test
