/*
 * Builds the boot scene out of an analytics object and four separate UI trees: the loading screen,
 * the no-internet card, the quit question and the privacy question. Each builder makes its own
 * canvas, hangs the boxes placed by the constants below in it, then adds one controller component
 * and connects it to the widgets. The privacy buttons call their controller through click
 * listeners, while the other three controllers receive pointers to the panels and widgets they
 * work with. The builders pass nothing to one another and share only the engine.
 */
#include "content/screens/Boot.h"

#include "content/screens/ScreenKit.h"
#include "game/analytics/FBAnalytics.h"
#include "game/analytics/FirebaseInit.h"
#include "game/shell/BackNavigation.h"
#include "game/shell/GameInitializer.h"
#include "game/shell/NoInternetConnection.h"
#include "game/shell/SceneLoader.h"

namespace qs {

using namespace screens;

namespace {

// Where this file's boxes sit: each hangs from an anchor point of its parent (the safe area's top,
// bottom or centre, or a card's) at an offset to its centre, in canvas units (docs/look.md).
constexpr UiPlace kGameTitle{UiAnchor::Top, {0.f, -kTitleFromTop}, kTitleBox};
// Offsets run to a box's centre, so a bottom anchor at 450 with a height of 800 makes the card
// span 50 to 850 units above the safe area's bottom edge.
constexpr UiPlace kPrivacyCard{UiAnchor::Bottom, {0.f, 450.f}, {920.f, 800.f}};
// The icon covers x from -370 to -290, inside the title's box of -430 to 430, so the boxes don't
// keep the two apart: a longer heading could run into the icon.
constexpr UiPlace kShieldIcon{UiAnchor::Top, {-330.f, -90.f}, {80.f, 80.f}};
constexpr UiPlace kPrivacyTitle{UiAnchor::Top, {0.f, -90.f}, {860.f, 110.f}};
constexpr UiPlace kPrivacyText{UiAnchor::Top, {0.f, -270.f}, {780.f, 240.f}};
// Accept covers 160 to 310 units above the card's bottom and Decline 30 to 140, which leaves a gap
// of 20 between them.
constexpr UiPlace kAccept{UiAnchor::Bottom, {0.f, 235.f}, {640.f, 150.f}};
constexpr UiPlace kDecline{UiAnchor::Bottom, {0.f, 85.f}, {640.f, 110.f}};
constexpr UiPlace kLoadingTitle{UiAnchor::Top, {0.f, -kTitleFromTop}, kTitleBox};
constexpr UiPlace kLoadingTagline{UiAnchor::Top, {0.f, -kTaglineFromTop}, kTaglineBox};
constexpr UiPlace kLoadingBar{UiAnchor::Bottom, {0.f, 420.f}, {860.f, 220.f}};
// Inside the 220-high bar group the slider takes 8 to 72 above the centre and the percentage 15 to
// 105 below it, so both fit within the group's 110 either way.
constexpr UiPlace kLoadingSlider{UiAnchor::Centre, {0.f, 40.f}, {820.f, 64.f}};
constexpr UiPlace kPersentageText{UiAnchor::Centre, {0.f, -60.f}, {600.f, 90.f}};
// This box spans 355 to 525 above the bottom, within the loading bar's 310 to 530, so the button
// and the bar can't be shown together without overlapping.
constexpr UiPlace kTapToContinue{UiAnchor::Bottom, {0.f, 440.f}, {760.f, 170.f}};
constexpr UiPlace kNoInternetCard{UiAnchor::Centre, {0.f, 0.f}, {880.f, 640.f}};
constexpr UiPlace kNoInternetIcon{UiAnchor::Top, {0.f, -150.f}, {170.f, 170.f}};
constexpr UiPlace kNoInternetTitle{UiAnchor::Centre, {0.f, -40.f}, {820.f, 110.f}};
constexpr UiPlace kNoInternetText{UiAnchor::Bottom, {0.f, 130.f}, {760.f, 140.f}};
constexpr UiPlace kQuitCard{UiAnchor::Centre, {0.f, 0.f}, {860.f, 620.f}};
constexpr UiPlace kQuitTitle{UiAnchor::Top, {0.f, -150.f}, {800.f, 120.f}};
constexpr UiPlace kQuitText{UiAnchor::Top, {0.f, -260.f}, {780.f, 80.f}};
// The two answers mirror each other about the card's middle: QUIT covers x from -370 to -30 and
// STAY from 30 to 370.
constexpr UiPlace kQuitYes{UiAnchor::Bottom, {-200.f, 130.f}, {340.f, 140.f}};
constexpr UiPlace kQuitNo{UiAnchor::Bottom, {200.f, 130.f}, {340.f, 140.f}};

constexpr const char* kPolicyText =
    "We use your device's identifiers to show you ads, to measure how the game is played and to "
    "keep it free. You can read the whole policy on our website at any time.";

void BuildPrivacyPanel(Engine& engine) {
    GameObject& canvas = UiFactory::ScreenCanvas(engine, "PrivacyCanvas").gameObject();
    auto& panel = Backdrop(engine, canvas, "PrivacyPolicyPanel");
    GameObject& p = panel.gameObject();
    GameObject& area = SafeArea(engine, p);
    // Uses the same offset, box and font size as the loading screen's title, so the name stays put
    // when one screen gives way to the other; change both together.
    Title(engine, area, "GameTitle", kGameTitle, "QUIETSTEP", kTitleFontSize, kGold).outlineWidth = 6.f;
    Emblem(engine, area, "Emblem", {0.f, kEmblemAboveCentre}, kEmblemSize);

    // The card sits under the emblem, which stays where the loading screen and the menu show it.
    auto& card = Card(engine, area, "PrivacyCard", kPrivacyCard);
    GameObject& c = card.gameObject();
    UiFactory::Image(engine, c, "ShieldIcon", kShieldIcon, kBlue, SpriteShape::Diamond);
    Title(engine, c, "PrivacyTitle", kPrivacyTitle, "Privacy Policy", 78.f, kInk);
    Text& body = UiFactory::Label(engine, c, "PrivacyText", kPrivacyText, kPolicyText, 40.f, kMuted);
    body.wrap = true;
    auto& init = p.AddComponent<GameInitializer>();
    // The listeners below capture this Ref instead of a raw pointer and check what get() returns,
    // so a click does nothing when there is no initializer to call.
    Ref<GameInitializer> ref(&init);
    RoundButton(engine, c, "Accept", kAccept, kGreen, "ACCEPT").onClick.AddPersistentListener([ref] {
        if (GameInitializer* i = ref.get())
            i->Accept();
    });
    RoundButton(engine, c, "Decline", kDecline, kGrey, "DECLINE", 48.f).onClick.AddPersistentListener([ref] {
        if (GameInitializer* i = ref.get())
            i->Decline();
    });
}

void BuildLoader(Engine& engine) {
    auto& canvas = UiFactory::ScreenCanvas(engine, "SceneLoader", kLoaderCanvas);
    GameObject& root = canvas.gameObject();
    auto& panel = Backdrop(engine, root, "LoadingPanel");
    GameObject& p = panel.gameObject();
    GameObject& area = SafeArea(engine, p);
    Title(engine, area, "LoadingTitle", kLoadingTitle, "QUIETSTEP", kTitleFontSize, kGold).outlineWidth = 6.f;
    UiFactory::Label(engine, area, "LoadingTagline", kLoadingTagline, "Stay in the shadows", 50.f,
                     glm::vec4(1.f, 1.f, 1.f, 0.7f));
    Emblem(engine, area, "LoadingEmblem", {0.f, kEmblemAboveCentre}, kEmblemSize);

    auto& bar = UiFactory::Group(engine, area, "LoadingBar", kLoadingBar);
    auto& slider = UiFactory::Slider(engine, bar.gameObject(), "LoadingSlider", kLoadingSlider);
    // The slider only displays progress: it takes no input and shows no handle to drag.
    slider.interactable = false;
    slider.showHandle = false;
    // Half the slider's height of 64, which makes its ends fully round.
    slider.cornerRadius = 32.f;
    slider.backgroundColor = glm::vec4(0.f, 0.f, 0.f, 0.5f);
    slider.fillColor = kGold;
    Text& percentage =
        UiFactory::Label(engine, bar.gameObject(), "PersentageText", kPersentageText, "0 %", 60.f, kWhite);
    percentage.bold = true;
    percentage.display = true;

    auto& tap = RoundButton(engine, area, "TapToContinue", kTapToContinue, kGreen, "TAP TO CONTINUE", 60.f);
    Pulse(tap.gameObject(), 1.05f, 1.5f);
    // Starts hidden because it occupies the same place as the loading bar.
    tap.gameObject().SetActive(false);

    // The controller sits on the canvas root, outside the panel it is given, so switching that
    // panel off doesn't switch off the controller too.
    auto& loader = root.AddComponent<SceneLoader>();
    loader.LoadingPanel = &p;
    loader.LoadingBar = &bar.gameObject();
    loader.TapToContinue = &tap;
    loader.LoadingSlider = &slider;
    loader.PersentageText = &percentage;
}

void BuildNoInternet(Engine& engine) {
    auto& canvas = UiFactory::ScreenCanvas(engine, "NoInternetConnection", kNoInternetCanvas);
    GameObject& root = canvas.gameObject();
    auto& panel = UiFactory::Panel(engine, root, "NoInternetPanel", UiRect::Stretch(), kDim);
    GameObject& p = panel.gameObject();
    auto& card = Card(engine, SafeArea(engine, p), "NoInternetCard", kNoInternetCard);
    GameObject& c = card.gameObject();
    // A warning mark: a red disc with an exclamation mark.
    auto& mark = UiFactory::Image(engine, c, "NoInternetIcon", kNoInternetIcon, kRed, SpriteShape::Circle);
    // Parented to the disc and stretched over it, so the exclamation mark follows the disc if that
    // is moved or resized.
    Title(engine, mark.gameObject(), "NoInternetMark", UiRect::Stretch(), "!", 130.f, kWhite);
    Title(engine, c, "NoInternetTitle", kNoInternetTitle, "No Internet Connection", 58.f, kInk);
    Text& hint = UiFactory::Label(
        engine, c, "NoInternetText", kNoInternetText,
        "Please check your connection. The game goes on as soon as you are back online.", 40.f, kMuted);
    hint.wrap = true;
    // Added to the root because the panel starts inactive; on the panel itself, the component
    // would be switched off along with it.
    auto& watcher = root.AddComponent<NoInternetConnection>();
    watcher.Panel = &p;
    p.SetActive(false);
}

void BuildQuitQuestion(Engine& engine) {
    auto& canvas = UiFactory::ScreenCanvas(engine, "BackNavigation", kQuitCanvas);
    GameObject& root = canvas.gameObject();
    auto& panel = UiFactory::Panel(engine, root, "QuitPanel", UiRect::Stretch(), kDim);
    GameObject& p = panel.gameObject();
    auto& card = Card(engine, SafeArea(engine, p), "QuitCard", kQuitCard);
    GameObject& c = card.gameObject();
    Title(engine, c, "QuitTitle", kQuitTitle, "Leaving so soon?", 72.f, kInk);
    UiFactory::Label(engine, c, "QuitText", kQuitText, "Do you want to quit the game?", 44.f, kMuted);
    auto& yes = RoundButton(engine, c, "QuitYes", kQuitYes, kRed, "QUIT", 56.f);
    auto& no = RoundButton(engine, c, "QuitNo", kQuitNo, kGreen, "STAY", 56.f);
    auto& back = root.AddComponent<BackNavigation>();
    back.QuitPanel = &p;
    // The answers get no click listeners here; BackNavigation is handed the buttons themselves.
    back.QuitYes = &yes;
    back.QuitNo = &no;
}

} // namespace

void BuildBootScene(Engine& engine) {
    BackgroundCamera(engine, kNight);
    // The Firebase front first, so the answer to its dependency check finds it.
    auto& analytics = engine.CreateGameObject("FBAnalytics");
    analytics.AddComponent<FBAnalytics>();
    analytics.AddComponent<FirebaseInit>();
    BuildLoader(engine);
    BuildNoInternet(engine);
    BuildQuitQuestion(engine);
    BuildPrivacyPanel(engine);
}

} // namespace qs
