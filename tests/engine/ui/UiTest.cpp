/*
 * Drives the UI as a player would and checks what is clicked, changed and drawn. UiWorld joins an
 * input system, an engine and a UI system on a fixed screen; its helpers change the mouse or touch
 * state and run a frame, after which the tests read click counters, widget values or the draw
 * list. Tests with one scene use it as their fixture, while some table tests build a new world for
 * each case. Order matters throughout, because a widget made later under the same parent is
 * painted over the earlier ones and takes the pointer from them.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputUpdateSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/input/FingerStep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace qs::test {
namespace {

// With Both, one press is reported by mouse and touch together, as happens where a touch is also
// turned into mouse events.
enum class Device { Mouse, Touch, Both };

// A UI on a 1080 x 1920 screen, so screen pixels and canvas units coincide.
struct UiWorld {
    UiWorld() {
        Log::SetConsoleEnabled(false);
        engine.AddSystem<InputUpdateSystem>(input);
        ui = &engine.AddSystem<UiSystem>(engine, &input);
        ui->SetScreenSize({1080.f, 1920.f});
        canvas = &UiFactory::Canvas(engine, "Canvas").gameObject();
    }

    // A 200 x 100 button centred at `centre`, counting its clicks.
    qs::Button& MakeButton(std::string name, glm::vec2 centre, int* clicks, GameObject* parent = nullptr) {
        // Without a parent the button goes on the canvas. The counter is kept by pointer, so it
        // must outlive the button's last click; null leaves the button without a listener.
        auto& button =
            UiFactory::Button(engine, parent ? *parent : *canvas, std::move(name),
                              UiRect::At({0.f, 0.f}, centre, {200.f, 100.f}), glm::vec4(1.f), "Go");
        if (clicks)
            button.onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }
    // Stretched over its whole parent, it covers the siblings made before it, but not those made
    // after.
    UiImage& Cover(GameObject& parent) {
        return UiFactory::Panel(engine, parent, "Cover", UiRect::Stretch(), glm::vec4(0.f, 0.f, 0.f, 0.8f));
    }

    void Press(glm::vec2 at, Device device = Device::Mouse) { Set(at, device, true); }
    void Release(glm::vec2 at, Device device = Device::Mouse) { Set(at, device, false); }
    // Press and release each get a frame of their own here. To have both land in one frame, a test
    // uses Queue.
    void Tap(glm::vec2 at, Device device = Device::Mouse) {
        Press(at, device);
        Release(at, device);
    }
    void Set(glm::vec2 at, Device device, bool down) {
        Queue(at, device, down);
        engine.RunFrames(1);
    }
    // A change that waits for the next frame, as the window's events do between frames.
    void Queue(glm::vec2 at, Device device, bool down) {
        // Both passes this test and the one below, so the two devices take the same change before
        // a frame runs.
        if (device != Device::Touch) {
            input.mouse().SetPosition(at.x, at.y);
            input.mouse().SetButton(MouseButton::Left, down);
        }
        if (device != Device::Mouse)
            input.touchscreen().SetTouch(down, at);
    }

    RenderFrame Draw() const {
        // Collects the draws without running a frame, so a test can change a widget and look at
        // the result at once.
        RenderFrame frame;
        ui->AppendDraws(frame);
        return frame;
    }
    template <class Pred> std::vector<DrawRect2D> Rects(Pred pred) const {
        std::vector<DrawRect2D> out;
        // The loop holds on to the list inside the returned frame, and that keeps the whole
        // temporary frame alive until the loop ends.
        for (auto& draw : Draw().ui)
            if (auto* rect = std::get_if<DrawRect2D>(&draw); rect && pred(*rect))
                out.push_back(*rect);
        return out;
    }

    // The input system outlives the engine, whose UI system reads it until the end.
    InputSystem input;
    Engine engine;
    UiSystem* ui = nullptr;
    GameObject* canvas = nullptr;
    LogCapture log;
};

// Gives each test a world of its own and lets it call the helpers without naming it.
class UiTest : public ::testing::Test, public UiWorld {};

TEST_F(UiTest, ClickByNameFiresOnceOnlyForAnActiveInteractableButton) {
    int play = 0, locked = 0, hidden = 0;
    MakeButton("Play", {200.f, 200.f}, &play);
    // Locked differs from Play in this flag alone.
    MakeButton("Locked", {200.f, 400.f}, &locked).interactable = false;
    auto& panel =
        UiFactory::Panel(engine, *canvas, "ShopPanel", UiRect::Stretch(), glm::vec4(0.f, 0.f, 0.f, 1.f));
    MakeButton("Hidden", {200.f, 600.f}, &hidden, &panel.gameObject());
    // The button itself is left active; it counts as inactive because its parent is hidden.
    panel.gameObject().SetActive(false);
    UiFactory::Label(engine, *canvas, "Title", UiRect::Stretch(), "Quietstep");
    engine.RunFrames(1);

    struct Case {
        const char* name;
        bool clicked;
        const char* error;
    };
    const Case cases[] = {
        {"Play", true, nullptr},
        {"Locked", false, "ui: cannot click 'Locked': it is not interactable"},
        {"Hidden", false, "ui: cannot click 'Hidden': it is inactive"},
        {"Title", false, "ui: cannot click 'Title': it has no button or toggle"},
        {"Nowhere", false, "ui: cannot click 'Nowhere': no object has that name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A click by name needs no pointer, but it is held to the same conditions as a real one,
        // and a refusal says why.
        EXPECT_EQ(ui->ClickByName(c.name), c.clicked);
        if (c.error) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        }
    }
    EXPECT_EQ(play, 1);
    EXPECT_EQ(locked, 0);
    EXPECT_EQ(hidden, 0);
    // The four refused clicks came after the one on Play and left the selection where it was.
    EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), engine.Find("Play"));
}

TEST_F(UiTest, PressAndReleaseOnTheSameButtonClicksAndSelectsIt) {
    int a = 0, b = 0, downs = 0;
    auto& buttonA = MakeButton("A", {200.f, 200.f}, &a);
    MakeButton("B", {600.f, 200.f}, &b);
    buttonA.onPointerDown.AddListener([&] { ++downs; });

    Press({200.f, 200.f});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(a, 0) << "a click waits for the release";
    EXPECT_TRUE(buttonA.isPressed());
    RenderFrame drawn = Draw();
    // Button A was made first, so its face is the first thing in the draw list.
    auto* tinted = std::get_if<DrawRect2D>(&drawn.ui.at(0));
    ASSERT_NE(tinted, nullptr);
    EXPECT_EQ(tinted->color, buttonA.pressedColor);
    // The button reaches from (100, 150) to (300, 250), so a release at (210, 190) is still on it.
    // The pointer need not stay on the same spot.
    Release({210.f, 190.f});
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(buttonA.isPressed());
    EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), &buttonA.gameObject());

    Press({200.f, 200.f});
    Release({600.f, 200.f});
    EXPECT_EQ(a, 1) << "released on another button";
    EXPECT_EQ(b, 0) << "pressed on another button";

    buttonA.interactable = false;
    Tap({200.f, 200.f});
    EXPECT_EQ(a, 1);
    // Two presses were heard: the click and the one dragged off to B. The tap on the disabled
    // button added none.
    EXPECT_EQ(downs, 2);
}

TEST(UiHitTest, WhatPaintsOverAButtonDecidesWhetherItGetsThePointer) {
    struct Case {
        const char* name;
        bool clicked;
        // Builds the scene around a button named "Target" at (100, 100).
        std::function<void(UiWorld&, const std::function<void()>&)> build;
    };
    // Most cases differ in whether the cover is made before or after the target. A child of the
    // button, such as its icon, passes the pointer on to it. A panel blocks where a plain image
    // does not, a disabled button blocks as well, and between canvases the sort order outweighs
    // the order in which they were made.
    const Case cases[] = {
        {"nothing", true, [](UiWorld&, auto& target) { target(); }},
        {"the button's own icon", true,
         [](UiWorld& w, auto& target) {
             target();
             UiFactory::Panel(w.engine, *w.engine.Find("Target"), "Icon", UiRect::Stretch(), glm::vec4(1.f));
         }},
        {"a panel in front", false,
         [](UiWorld& w, auto& target) {
             target();
             w.Cover(*w.canvas);
         }},
        {"a panel behind", true,
         [](UiWorld& w, auto& target) {
             w.Cover(*w.canvas);
             target();
         }},
        {"an inactive panel in front", true,
         [](UiWorld& w, auto& target) {
             target();
             w.Cover(*w.canvas).gameObject().SetActive(false);
         }},
        {"a see-through picture in front", true,
         [](UiWorld& w, auto& target) {
             target();
             UiFactory::Image(w.engine, *w.canvas, "Glow", UiRect::Stretch(), glm::vec4(1.f));
         }},
        {"an uninteractable button in front", false,
         [](UiWorld& w, auto& target) {
             target();
             w.MakeButton("Front", {100.f, 100.f}, nullptr).interactable = false;
         }},
        {"a panel on a canvas sorted higher", false,
         [](UiWorld& w, auto& target) {
             w.Cover(UiFactory::Canvas(w.engine, "Overlay", 1).gameObject());
             target();
         }},
        {"a panel on a later canvas sorted lower", true,
         [](UiWorld& w, auto& target) {
             target();
             w.Cover(UiFactory::Canvas(w.engine, "Backdrop", -1).gameObject());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so no cover or button from the one before is left in the way.
        UiWorld world;
        int clicks = 0;
        c.build(world, [&] { world.MakeButton("Target", {100.f, 100.f}, &clicks); });
        world.Tap({100.f, 100.f});
        EXPECT_EQ(clicks, c.clicked ? 1 : 0);
    }
}

TEST_F(UiTest, MouseAndTouchReportingOnePressClickOnce) {
    int clicks = 0;
    MakeButton("Play", {200.f, 200.f}, &clicks);
    // The two devices report the same tap, and it must not be counted twice.
    Tap({200.f, 200.f}, Device::Both);
    EXPECT_EQ(clicks, 1);

    // Overlapping presses from the two devices are still one press.
    Press({200.f, 200.f}, Device::Touch);
    Press({200.f, 200.f}, Device::Mouse);
    Release({200.f, 200.f}, Device::Touch);
    EXPECT_EQ(clicks, 1) << "the mouse is still down";
    Release({200.f, 200.f}, Device::Mouse);
    EXPECT_EQ(clicks, 2);

    Tap({200.f, 200.f}, Device::Touch);
    EXPECT_EQ(clicks, 3);
}

// Fingers on a touch screen: the first steers and presses, any other only taps; a touch the system
// takes back clicks nothing.
TEST_F(UiTest, AButtonIsTappedByAnyFingerAndNeverByACancelledOne) {
    // The fixture's one pair of buttons serves all the cases, so the counters are reset before
    // each.
    int a = 0, b = 0;
    // The ground is a place with no widget on it, where a finger can rest without pressing
    // anything.
    constexpr glm::vec2 kA{200.f, 200.f}, kB{200.f, 600.f}, kGround{800.f, 1500.f};
    MakeButton("A", kA, &a);
    MakeButton("B", kB, &b);
    using Step = FingerStep;
    struct Case {
        const char* name;
        // A step gives what happens, the finger's number and the place. The numbers are just
        // labels: in the first case finger 7 is the only one down and its tap counts.
        std::vector<Step> steps;
        int a, b;
    } cases[] = {
        {"a finger other than the first taps A", {{Step::Down, 7, kA}, {Step::Up, 7, kA}}, 1, 0},
        {"a second finger down and up on the ground keeps the first's tap on A",
         {{Step::Down, 1, kA}, {Step::Down, 2, kGround}, {Step::Up, 2, kGround}, {Step::Up, 1, kA}}, 1, 0},
        {"while the first holds the ground, a second taps B",
         {{Step::Down, 1, kGround}, {Step::Down, 2, kB}, {Step::Up, 2, kB}, {Step::Up, 1, kGround}}, 0, 1},
        {"a second finger that lands on A and lifts on B taps nothing",
         {{Step::Down, 1, kGround}, {Step::Down, 2, kA}, {Step::Move, 2, kB}, {Step::Up, 2, kB}}, 0, 0},
        {"a cancelled touch on A clicks nothing, nor does the finger's later lift",
         {{Step::Down, 1, kA}, {Step::Cancel, 0}, {Step::Up, 1, kA}}, 0, 0},
        {"a second finger's tap on B is cancelled with the first's hold",
         {{Step::Down, 1, kGround}, {Step::Down, 2, kB}, {Step::Cancel, 0}, {Step::Up, 2, kB}}, 0, 0},
        {"after a cancel a new touch taps A", {{Step::Down, 1, kB}, {Step::Cancel, 0}, {Step::Down, 1, kA},
                                               {Step::Up, 1, kA}}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a = b = 0;
        Touchscreen& touch = input.touchscreen();
        for (const Step& step : c.steps) {
            step.ApplyTo(touch);
            // Each step has its own frame, so the UI sees the fingers come and go one at a time.
            engine.RunFrames(1);
        }
        // Lifts whatever a case left down without a click, so the next one starts with no finger
        // on the screen.
        touch.CancelFingers();
        engine.RunFrames(1);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
    }
}

// Everything the pointer does between two frames arrives at once: a quick click, a touchpad tap, a slow
// frame. Each press and release still counts, in order, where it happened.
TEST(UiWithinOneFrame, EveryPressAndReleaseCountsInOrder) {
    // The third place lies outside both buttons, for a press that starts on nothing.
    constexpr glm::vec2 kA{200.f, 200.f}, kB{600.f, 200.f}, kNowhere{900.f, 1500.f};
    struct Step {
        glm::vec2 at;
        bool down;
        Device device = Device::Mouse;
    };
    struct Case {
        const char* name;
        std::vector<Step> frame;
        // Clicks of A and B once the frame has run, and after one more frame that releases everything.
        int a, b;
        // A click on A opens a panel that covers both buttons.
        bool aOpensCover = false;
    };
    // The steps of a case are all queued before a single frame runs. Eight clicks make sixteen
    // changes, none of which may be merged or lost. In the last case the click on A opens the
    // cover before the press on B is looked at, so that press meets the cover and B gets nothing.
    const Case cases[] = {
        {"a click", {{kA, true}, {kA, false}}, 1, 0},
        {"a touch tap", {{kA, true, Device::Touch}, {kA, false, Device::Touch}}, 1, 0},
        {"two clicks", {{kA, true}, {kA, false}, {kA, true}, {kA, false}}, 2, 0},
        {"eight clicks",
         {{kA, true},
          {kA, false},
          {kA, true},
          {kA, false},
          {kA, true},
          {kA, false},
          {kA, true},
          {kA, false},
          {kA, true},
          {kA, false},
          {kA, true},
          {kA, false},
          {kA, true},
          {kA, false},
          {kA, true},
          {kA, false}},
         8,
         0},
        {"a click on A, then one on B", {{kA, true}, {kA, false}, {kB, true}, {kB, false}}, 1, 1},
        {"pressed on A, released on B", {{kA, true}, {kB, false}}, 0, 0},
        {"pressed beside A, released on it", {{kNowhere, true}, {kA, false}}, 0, 0},
        {"a click, then a press held into the next frame", {{kA, true}, {kA, false}, {kA, true}}, 1, 0},
        {"a click that covers the buttons, then a click on B",
         {{kA, true}, {kA, false}, {kB, true}, {kB, false}},
         1,
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld w;
        int a = 0, b = 0;
        w.MakeButton("A", kA, &a);
        w.MakeButton("B", kB, &b);
        // Made after the two buttons, so it lies over both once it is shown.
        auto& cover = w.Cover(*w.canvas);
        cover.gameObject().SetActive(false);
        if (c.aOpensCover)
            w.engine.Find("A")->GetComponent<qs::Button>()->onClick.AddListener(
                [&cover] { cover.gameObject().SetActive(true); });
        // Lets the new scene settle before input arrives, so the frame under test handles nothing
        // but the queued steps.
        w.engine.RunFrames(1);
        for (const Step& step : c.frame)
            w.Queue(step.at, step.device, step.down);
        w.engine.RunFrames(1);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        // A press left down at the end of the frame clicks when it comes up in a later one.
        bool held = c.frame.back().down;
        // Releases where the case ended. If the button is already up, this changes nothing and
        // both counts must stay as they were. After a click and a held press, A goes from 1 to 2.
        w.Release(c.frame.back().at, c.frame.back().device);
        EXPECT_EQ(a, c.a + (held ? 1 : 0));
        EXPECT_EQ(b, c.b);
    }
}

TEST_F(UiTest, FillsAndSliderValuesReachTheDrawListWithTheirAmounts) {
    auto& bar = UiFactory::Image(engine, *canvas, "Bar", UiRect::At({0.5f, 0.5f}, {0.f, 0.f}, {400.f, 40.f}),
                                 glm::vec4(0.f, 1.f, 0.f, 1.f));
    bar.fillMethod = FillMethod::Horizontal;
    bar.fillAmount = 0.25f;
    auto& clock =
        UiFactory::Image(engine, *canvas, "Clock", UiRect::At({0.5f, 0.5f}, {0.f, 200.f}, {120.f, 120.f}),
                         glm::vec4(1.f, 0.f, 0.f, 1.f), SpriteShape::Circle);
    clock.fillMethod = FillMethod::Radial360;
    // More than a full turn, to show that the amount is limited on its way to the draw list.
    clock.fillAmount = 1.4f;
    auto& needle = UiFactory::Slider(engine, *canvas, "Needle",
                                     UiRect::At({0.5f, 0.f}, {0.f, 300.f}, {500.f, 50.f}), 0.f, 5.f, 0.f);
    needle.fillColor = {0.f, 0.f, 1.f, 1.f};
    // On a range from 0 to 5 the value 3 fills 0.6 of the bar.
    needle.SetValue(3.f);

    RenderFrame frame;
    // With a target set, the UI draws into it as part of the engine's frame. It is taken away
    // again afterwards, because the frame is a local that is gone before the engine is.
    ui->SetRenderTarget(&frame);
    engine.RunFrames(1);
    ui->SetRenderTarget(nullptr);
    // Compares the whole colour, alpha included, so each widget here has a colour that nothing
    // else in the scene uses.
    auto withColor = [&](glm::vec4 color) {
        std::vector<DrawRect2D> found;
        for (auto& draw : frame.ui)
            if (auto* rect = std::get_if<DrawRect2D>(&draw); rect && rect->color == color)
                found.push_back(*rect);
        return found;
    };
    auto barDraws = withColor(bar.color);
    ASSERT_EQ(barDraws.size(), 1u);
    EXPECT_EQ(barDraws[0].fillMethod, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(barDraws[0].fillAmount, 0.25f);
    // Centred at 540 and 400 wide, the bar begins at 540 - 200 = 340.
    EXPECT_FLOAT_EQ(barDraws[0].rect.x, 340.f);
    auto clockDraws = withColor(clock.color);
    ASSERT_EQ(clockDraws.size(), 1u);
    EXPECT_EQ(clockDraws[0].fillMethod, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(clockDraws[0].fillAmount, 1.f) << "clamped";
    EXPECT_EQ(clockDraws[0].shape, SpriteShape::Circle);
    auto needleDraws = withColor(needle.fillColor);
    ASSERT_EQ(needleDraws.size(), 1u);
    EXPECT_EQ(needleDraws[0].fillMethod, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(needleDraws[0].fillAmount, 0.6f);
}

TEST_F(UiTest, ABarThatReachesItsGoalIsDrawnInItsFullColour) {
    auto& bar = UiFactory::Image(engine, *canvas, "Bar", UiRect::At({0.5f, 0.5f}, {0.f, 0.f}, {400.f, 40.f}),
                                 glm::vec4(1.f, 0.8f, 0.2f, 1.f));
    bar.fillMethod = FillMethod::Horizontal;
    bar.fullColor = glm::vec4(0.2f, 0.8f, 0.4f, 1.f);
    struct Case {
        float fill;
        glm::vec4 drawn;
    } cases[] = {{0.99f, bar.color}, {1.f, bar.fullColor}, {4.72f, bar.fullColor}, {0.f, bar.color}};
    for (const Case& c : cases) {
        bar.fillAmount = c.fill;
        RenderFrame frame;
        ui->AppendDraws(frame);
        ASSERT_EQ(frame.ui.size(), 1u);
        EXPECT_EQ(std::get<DrawRect2D>(frame.ui[0]).color, c.drawn) << c.fill;
    }
}

TEST_F(UiTest, DraggingASliderSetsItsValueFromThePointer) {
    // The bar runs from x = 40 to x = 1040 for values from 0 to 10, so 100 units across the screen
    // are worth 1. A press 300 from its left end gives 3.
    auto& slider = UiFactory::Slider(engine, *canvas, "Volume",
                                     UiRect::At({0.f, 0.f}, {540.f, 500.f}, {1000.f, 60.f}), 0.f, 10.f, 0.f);
    std::vector<float> changes;
    slider.onValueChanged.AddListener([&](float v) { changes.push_back(v); });
    Press({40.f + 300.f, 500.f});
    EXPECT_FLOAT_EQ(slider.value(), 3.f);
    // The button is still down from the press before, so this moves the held pointer and is a
    // drag, well below the bar.
    Press({40.f + 800.f, 900.f});
    EXPECT_FLOAT_EQ(slider.value(), 8.f) << "a drag may leave the bar";
    // The release is far past the right end, yet the value stays at 8 and does not go to 10:
    // letting go does not move the slider.
    Release({2000.f, 900.f});
    EXPECT_FLOAT_EQ(slider.value(), 8.f);
    EXPECT_EQ(changes, (std::vector<float>{3.f, 8.f}));

    slider.interactable = false;
    // The left end would mean 0, so an unchanged 8 shows that the disabled slider ignored the
    // press.
    Tap({40.f, 500.f});
    EXPECT_FLOAT_EQ(slider.value(), 8.f);
}

TEST(UiLayout, AnchoredRectanglesFollowTheScreenSize) {
    struct Case {
        glm::vec2 screen;
        float match;
        glm::vec2 canvasSize;
    };
    // A 2:1 screen matched halfway scales by the geometric mean of 1080/1080 and 2160/1920.
    const float wide = std::sqrt(2160.f / 1920.f);
    // The second case halves the screen and keeps the canvas, so a unit is half a pixel. The last
    // one matches the width alone: 1080 over 1080 is a scale of 1, and the additional height goes
    // to the canvas.
    const Case cases[] = {
        {{1080.f, 1920.f}, 0.5f, {1080.f, 1920.f}},
        {{540.f, 960.f}, 0.5f, {1080.f, 1920.f}},
        {{1080.f, 2160.f}, 0.5f, {1080.f / wide, 2160.f / wide}},
        {{1080.f, 2160.f}, 0.f, {1080.f, 2160.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        UiWorld w;
        w.ui->SetScreenSize(c.screen);
        w.canvas->GetComponent<Canvas>()->matchWidthOrHeight = c.match;
        // Tied by its own far corner to that of the canvas. With offsets of 20 and 30 and a size
        // of 200 x 100, its near corner lies 220 and 130 from the canvas's far edges.
        GameObject& corner =
            UiFactory::Button(w.engine, *w.canvas, "Pause",
                              UiRect::At({1.f, 1.f}, {-20.f, -30.f}, {200.f, 100.f}, {1.f, 1.f}),
                              glm::vec4(1.f))
                .gameObject();
        // Stretched with margins, so its size follows the canvas: 10 on each side takes 20 from
        // the width, and 1700 comes off the height.
        GameObject& bar = UiFactory::Panel(w.engine, *w.canvas, "Bar",
                                           UiRect::Stretch(10.f, 0.f, 10.f, 1700.f), glm::vec4(1.f))
                              .gameObject();
        // Placed relative to the bar, not the canvas: its left edge is at 10 + 50 = 60 and it
        // stays at the middle of the bar's height.
        GameObject& inner =
            UiFactory::Label(w.engine, bar, "Coins",
                             UiRect::At({0.f, 0.5f}, {50.f, 0.f}, {80.f, 40.f}, {0.f, 0.5f}), "0")
                .gameObject();

        // RectOf answers in canvas units, and ScreenRect further down in pixels.
        Rect r = RectTransform::RectOf(corner, c.screen);
        EXPECT_NEAR(r.x, c.canvasSize.x - 220.f, 1e-3f);
        EXPECT_NEAR(r.y, c.canvasSize.y - 130.f, 1e-3f);
        EXPECT_NEAR(r.width, 200.f, 1e-3f);
        Rect b = RectTransform::RectOf(bar, c.screen);
        EXPECT_NEAR(b.x, 10.f, 1e-3f);
        EXPECT_NEAR(b.width, c.canvasSize.x - 20.f, 1e-3f);
        EXPECT_NEAR(b.height, c.canvasSize.y - 1700.f, 1e-3f);
        Rect i = RectTransform::RectOf(inner, c.screen);
        EXPECT_NEAR(i.x, 60.f, 1e-3f);
        EXPECT_NEAR(i.y + 20.f, b.y + b.height * 0.5f, 1e-3f);

        // The pointer finds the button at its scaled place on the screen.
        Rect px = w.ui->ScreenRect(corner);
        // The scale is the same in both directions, so the width alone gives it.
        float scale = c.screen.x / c.canvasSize.x;
        EXPECT_NEAR(px.x, r.x * scale, 1e-2f);
        EXPECT_EQ(w.ui->WidgetAt({px.x + px.width * 0.5f, px.y + px.height * 0.5f}), &corner);
    }
}

TEST_F(UiTest, TogglesReportTheirNewStateWhenClicked) {
    auto& music = UiFactory::Toggle(engine, *canvas, "MusicToggle",
                                    UiRect::At({0.f, 0.f}, {200.f, 200.f}, {160.f, 80.f}), true);
    std::vector<bool> changes;
    music.onValueChanged.AddListener([&](bool on) { changes.push_back(on); });

    // The toggle was made switched on, so the first click turns it off and the tap turns it on
    // again.
    EXPECT_TRUE(ui->ClickByName("MusicToggle"));
    EXPECT_FALSE(music.isOn());
    EXPECT_FLOAT_EQ(music.knobPosition, 0.f);
    Tap({200.f, 200.f});
    EXPECT_TRUE(music.isOn());
    // It is already on, so setting it again reports nothing. The silent call then does turn it
    // off, also without a report, which leaves just the two clicks in the list.
    music.SetIsOn(true);
    music.SetIsOnWithoutNotify(false);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));

    // The knob is drawn where an animator puts it.
    music.knobPosition = 0.5f;
    // The knob is the one circle in the scene, so its shape is enough to find it.
    auto discs = Rects([](const DrawRect2D& r) { return r.shape == SpriteShape::Circle; });
    ASSERT_EQ(discs.size(), 1u);
    // Halfway along its path the knob is centred on the toggle, which is itself centred at 200,
    // even though the toggle is off.
    EXPECT_NEAR(discs[0].rect.x + discs[0].rect.width * 0.5f, 200.f, 1e-3f);
}

} // namespace
} // namespace qs::test
