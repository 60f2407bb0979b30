// Drawn-only motion: a pressed button's squash, a panel's fade and growth in and out, a number
// counting up and a burst of confetti. None of it moves a rectangle the pointer is tested against.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputUpdateSystem.h"
#include "engine/ui/CountUp.h"
#include "engine/ui/PanelMotion.h"
#include "engine/ui/UiBurst.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <optional>

namespace qs::test {
namespace {

// A UI on a 1080 x 1920 screen, so screen pixels and canvas units coincide.
struct MotionWorld {
    MotionWorld() {
        Log::SetConsoleEnabled(false);
        engine.AddSystem<InputUpdateSystem>(input);
        ui = &engine.AddSystem<UiSystem>(engine, &input);
        ui->SetScreenSize({1080.f, 1920.f});
        canvas = &UiFactory::Canvas(engine, "Canvas").gameObject();
        engine.RunFrames(1);
    }
    // Sets the pointer and runs the frame that handles it, so its effects can be checked on
    // return.
    void Pointer(glm::vec2 at, bool down) {
        input.mouse().SetPosition(at.x, at.y);
        input.mouse().SetButton(MouseButton::Left, down);
        engine.RunFrames(1);
    }
    // The drawn rectangle of this colour, if one is drawn.
    std::optional<DrawRect2D> Drawn(glm::vec4 color) const {
        // Draws into a fresh frame without advancing time. Alpha is left out of the comparison, so
        // a rectangle is still found while it fades; that is why the widgets looked for here each
        // need a colour of their own. The first match is returned.
        RenderFrame frame;
        ui->AppendDraws(frame);
        for (auto& draw : frame.ui)
            if (auto* rect = std::get_if<DrawRect2D>(&draw);
                rect && glm::vec3(rect->color) == glm::vec3(color))
                return *rect;
        return std::nullopt;
    }

    // Declared before the engine and so destroyed after it, since the engine's systems hold on to
    // it.
    InputSystem input;
    Engine engine;
    UiSystem* ui = nullptr;
    GameObject* canvas = nullptr;
    LogCapture log;
};

constexpr glm::vec4 kFace{0.2f, 0.6f, 0.3f, 1.f};

TEST(ButtonSquash, IsDrawnWhileHeldAndSpringsBackToRestWhileThePressStillHitsTheSameRect) {
    MotionWorld world;
    int clicks = 0;
    auto& button = UiFactory::Button(world.engine, *world.canvas, "Go",
                                     UiRect::At({0.f, 0.f}, {540.f, 960.f}, {200.f, 100.f}), kFace, "Go");
    // A tint on press would change the drawn colour, and the search for kFace would no longer find
    // the held button.
    button.transition = ButtonTransition::None;
    button.onClick.AddListener([&clicks] { ++clicks; });
    world.engine.RunFrames(1);
    // Kept to show later that the rectangle the pointer is tested against has not moved.
    Rect rest = world.ui->ScreenRect(button.gameObject());
    ASSERT_EQ(world.Drawn(kFace)->rect.width, 200.f);

    world.Pointer({540.f, 960.f}, true);
    // Gives the squash time to settle at its full depth before it is measured.
    world.engine.RunFrames(10);
    DrawRect2D held = *world.Drawn(kFace);
    EXPECT_NEAR(held.rect.width, 200.f * button.squashScale, 0.01f);
    EXPECT_NEAR(held.rect.height, 100.f * button.squashScale, 0.01f);
    // Squashed about its centre, and only as drawn.
    EXPECT_NEAR(held.rect.x + held.rect.width * 0.5f, 540.f, 0.01f);
    Rect pressed = world.ui->ScreenRect(button.gameObject());
    EXPECT_EQ(pressed.width, rest.width);
    EXPECT_EQ(pressed.x, rest.x);

    world.Pointer({540.f, 960.f}, false);
    EXPECT_EQ(clicks, 1);
    float widest = 0.f;
    for (int frame = 0; frame < 20; ++frame) {
        world.engine.RunFrames(1);
        // The swell lasts a few frames, so the widest one is kept from all twenty.
        widest = std::max(widest, world.Drawn(kFace)->rect.width);
    }
    // It swells past rest once on the way back, then stands exactly at rest.
    EXPECT_GT(widest, 200.f);
    // The swell must stay smaller than the squash was deep. With a squashScale of 0.9, say, the
    // button shrinks by 20 to 180, and the limit here is 220.
    EXPECT_LT(widest, 200.f * (2.f - button.squashScale));
    EXPECT_EQ(world.Drawn(kFace)->rect.width, 200.f);
    EXPECT_EQ(button.SquashAt(Time::unscaledTime()), 1.f);
}

TEST(ButtonSquash, ATapWithinOneFrameIsStillSeen) {
    MotionWorld world;
    auto& button = UiFactory::Button(world.engine, *world.canvas, "Go",
                                     UiRect::At({0.f, 0.f}, {540.f, 960.f}, {200.f, 100.f}), kFace, "Go");
    world.engine.RunFrames(1);
    // No frame runs between the two calls, so press and release carry the same time. The squash
    // must still show at that moment, although the button is already up.
    button.SetPressed(true);
    button.SetPressed(false);
    EXPECT_LT(button.SquashAt(Time::unscaledTime()), 1.f);
    world.engine.RunFrames(30);
    EXPECT_EQ(button.SquashAt(Time::unscaledTime()), 1.f);
}

// Partly transparent at rest, so the test can tell a finished fade that returns to the colour's
// own alpha from one that ends at 1.
constexpr glm::vec4 kDimColor{0.f, 0.f, 0.f, 0.7f};
constexpr glm::vec4 kCardColor{0.9f, 0.9f, 0.8f, 1.f};

// Adds a backdrop with a card and a button on it, all centred on (540, 960), so one point tests
// the whole stack. The motion sits on the backdrop's object and carries the card along as its
// child. The panel starts hidden, with two frames run so that nothing is fading when a test
// begins.
struct PanelWorld : MotionWorld {
    PanelWorld() {
        panel = &UiFactory::Panel(engine, *canvas, "Panel", UiRect::Stretch(), kDimColor).gameObject();
        motion = &panel->AddComponent<PanelMotion>();
        card = &UiFactory::Panel(engine, *panel, "Card", UiRect::At({0.5f, 0.5f}, {0.f, 0.f}, {800.f, 600.f}),
                                 kCardColor);
        button = &UiFactory::Button(engine, card->gameObject(), "Ok",
                                    UiRect::At({0.5f, 0.5f}, {0.f, 0.f}, {300.f, 120.f}), kFace, "OK");
        panel->SetActive(false);
        engine.RunFrames(2);
    }
    GameObject* panel = nullptr;
    PanelMotion* motion = nullptr;
    UiImage* card = nullptr;
    Button* button = nullptr;
};

TEST(PanelMotionTest, FadesAndGrowsInWhileItsButtonsTakeThePointerFromTheFirstFrame) {
    PanelWorld world;
    EXPECT_FALSE(world.Drawn(kCardColor));
    world.panel->SetActive(true);
    // The frame it is shown: not yet seen, but already the button the pointer reaches.
    EXPECT_EQ(world.ui->WidgetAt({540.f, 960.f}), &world.button->gameObject());
    // Below zero, so that a first frame drawn wholly transparent still counts as a rise.
    float lastAlpha = -1.f;
    int frames = 0;
    // The limit of 60 frames ends the loop if the fade never finishes, and the frame count check
    // after it then fails.
    for (; frames < 60 && world.Drawn(kCardColor)->color.a < 1.f; ++frames) {
        DrawRect2D card = *world.Drawn(kCardColor);
        EXPECT_GT(card.color.a, lastAlpha);
        lastAlpha = card.color.a;
        EXPECT_NEAR(card.rect.x + card.rect.width * 0.5f, 540.f, 0.01f);
        // The growth may overshoot the card's 800 on its way, but must stay under 880.
        EXPECT_LT(card.rect.width, 800.f * 1.1f);
        world.engine.RunFrames(1);
    }
    // Done within its time, and then exactly at rest.
    EXPECT_LE(frames, static_cast<int>(world.motion->showSeconds * 60.f) + 2);
    DrawRect2D card = *world.Drawn(kCardColor);
    EXPECT_EQ(card.color.a, 1.f);
    EXPECT_EQ(card.rect.width, 800.f);
    EXPECT_EQ(world.Drawn(kDimColor)->color.a, kDimColor.a);
}

TEST(PanelMotionTest, FadesOutUnhittableWithoutItsBackdropAndIsGoneWhenDone) {
    PanelWorld world;
    world.panel->SetActive(true);
    // Long enough for the panel to be fully shown, so the fade out starts from the resting state.
    world.engine.RunFrames(30);
    world.panel->SetActive(false);
    world.engine.RunFrames(1);
    // The button is still drawn as part of the fading card, but the pointer already passes through
    // it.
    EXPECT_EQ(world.ui->WidgetAt({540.f, 960.f}), nullptr);
    EXPECT_FALSE(world.Drawn(kDimColor));
    // Above 1, so that a first frame at full alpha still counts as a fall.
    float lastAlpha = 2.f;
    int frames = 0;
    for (; frames < 60; ++frames) {
        std::optional<DrawRect2D> card = world.Drawn(kCardColor);
        if (!card)
            break;
        EXPECT_LT(card->color.a, lastAlpha);
        lastAlpha = card->color.a;
        EXPECT_LE(card->rect.width, 800.f);
        world.engine.RunFrames(1);
    }
    // More than two frames shows that the card really faded and did not just vanish.
    EXPECT_GT(frames, 2);
    EXPECT_LE(frames, static_cast<int>(world.motion->hideSeconds * 60.f) + 1);
    // A panel hidden within the frame it was shown, or in the next (its first frame drew it wholly
    // transparent), was never seen, so nothing fades.
    for (int shownFrames : {0, 1}) {
        world.panel->SetActive(true);
        world.engine.RunFrames(shownFrames);
        world.panel->SetActive(false);
        EXPECT_FALSE(world.Drawn(kCardColor)) << "hidden " << shownFrames << " frames after it was shown";
    }
}

TEST(PanelMotionTest, APanelShownBesideOneFadingOutEndsThatFadeAtOnce) {
    PanelWorld world;
    // Unlike the first card's colour, so the two cards can be told apart in the draw list.
    constexpr glm::vec4 kOtherCard{0.3f, 0.4f, 0.9f, 1.f};
    GameObject& other =
        UiFactory::Panel(world.engine, *world.canvas, "Other", UiRect::Stretch(), kDimColor).gameObject();
    other.AddComponent<PanelMotion>();
    UiFactory::Panel(world.engine, other, "OtherCard", UiRect::At({0.5f, 0.5f}, {0.f, 0.f}, {700.f, 500.f}),
                     kOtherCard);
    other.SetActive(false);
    world.panel->SetActive(true);
    world.engine.RunFrames(30);
    world.panel->SetActive(false);
    world.engine.RunFrames(1);
    // Confirms that a fade is under way. Without it, the check after the other panel opens would
    // also pass if the card had never been fading.
    ASSERT_TRUE(world.Drawn(kCardColor)) << "the closed panel fades out when nothing takes its place";
    other.SetActive(true);
    world.engine.RunFrames(1);
    EXPECT_FALSE(world.Drawn(kCardColor));
    EXPECT_TRUE(world.Drawn(kOtherCard));
}

TEST(CountUpTest, CountsTheDrawnNumberUpToTheTextWhichStaysAsItIs) {
    MotionWorld world;
    Text& label = UiFactory::Label(world.engine, *world.canvas, "Coins",
                                   UiRect::At({0.5f, 0.5f}, {}, {400.f, 100.f}), "200", 60.f);
    auto& count = label.gameObject().AddComponent<CountUp>();
    world.engine.RunFrames(1);
    // Reads the drawn text back as a number, so it may be called only while the label shows plain
    // digits.
    auto shown = [&] { return std::stoll(count.Shown(label.text, Time::unscaledTime())); };
    // Below zero, so a count that starts from 0 passes the first comparison.
    long long last = -1;
    int frames = 0;
    for (; frames < 120 && shown() != 200; ++frames) {
        EXPECT_GE(shown(), last);
        EXPECT_LT(shown(), 200);
        last = shown();
        world.engine.RunFrames(1);
    }
    // A number that jumped straight to 200 would leave the loop at once, so this shows that it
    // counted.
    EXPECT_GT(frames, 20);
    EXPECT_LE(frames, static_cast<int>(count.seconds * 60.f) + 2);
    EXPECT_EQ(label.text, "200");
    // A new value counts on from what is drawn; a text that is no plain number is drawn as it is.
    label.text = "1000";
    // No frame has run since the text changed, so the count must start at the 200 on screen and
    // not at 0.
    EXPECT_EQ(shown(), 200);
    world.engine.RunFrames(10);
    EXPECT_GT(shown(), 200);
    EXPECT_LT(shown(), 1000);
    world.engine.RunFrames(60);
    EXPECT_EQ(count.Shown(label.text, Time::unscaledTime()), "1000");
    // A separator, a sign, no text, letters after or before the digits, and a number too large for
    // 64 bits: each comes back unchanged and at once.
    for (const char* text : {"1,500", "-5", "", "12a", "x2", "99999999999999999999"})
        EXPECT_EQ(count.Shown(text, Time::unscaledTime()), text);
}

TEST(UiBurstTest, ThrowsItsPiecesOnceWhenShownTheSameEveryTime) {
    MotionWorld world;
    auto& holder = UiFactory::Group(world.engine, *world.canvas, "Ribbon",
                                    UiRect::At({0.5f, 0.5f}, {}, {600.f, 100.f}));
    // Hidden before the burst is added, so that the later activation is the moment it is shown.
    holder.gameObject().SetActive(false);
    auto& burst = holder.gameObject().AddComponent<UiBurst>();
    burst.delaySeconds = 0.1f;
    world.engine.RunFrames(1);
    holder.gameObject().SetActive(true);
    // The holder's place on the screen: 600 x 100 centred on (540, 960) puts its corner at (240,
    // 910).
    Rect rect{240.f, 910.f, 600.f, 100.f};
    std::vector<DrawUi> first, again;
    burst.Append(rect, 1.f, Time::unscaledTime(), first);
    EXPECT_TRUE(first.empty()) << "before its delay";
    float start = Time::unscaledTime();
    // Half a second in, the delay of 0.1 is over and the pieces have been flying for 0.4 seconds.
    burst.Append(rect, 1.f, start + 0.5f, first);
    // The same moment is asked for twice. Equal positions show that the pieces depend on the time
    // given and not on how often they were drawn.
    burst.Append(rect, 1.f, start + 0.5f, again);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(std::get<DrawRect2D>(first[i]).rect.x, std::get<DrawRect2D>(again[i]).rect.x);
    std::vector<DrawUi> after;
    // The end itself is already outside the burst: at exactly delay plus duration nothing is drawn
    // and it no longer runs.
    burst.Append(rect, 1.f, start + burst.delaySeconds + burst.seconds, after);
    EXPECT_TRUE(after.empty());
    EXPECT_FALSE(burst.RunningAt(start + burst.delaySeconds + burst.seconds));
}

} // namespace
} // namespace qs::test
