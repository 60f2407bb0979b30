#include "content/screens/MainMenu.h"

#include "content/LevelScene.h"
#include "content/screens/MenuDecor.h"
#include "content/screens/MenuPanels.h"
#include "content/screens/ScreenKit.h"
#include "game/analytics/ButtonClickEvent.h"
#include "game/meta/CharacterPortrait.h"
#include "game/meta/GiftBonus.h"
#include "game/meta/LevelCaption.h"
#include "game/meta/MainMenu.h"
#include "game/shell/LightAnimation.h"
#include "content/sounds/SoundBank.h"
#include "game/shell/SoundManager.h"
#include "game/shell/TovikToggle.h"

#include <optional>
#include <vector>

namespace qs {

using namespace screens;

namespace {

constexpr glm::vec2 kPanelCard{940.f, 1080.f};
// Where this file's boxes sit: each hangs from an anchor point of its parent (the safe area's top,
// bottom or centre, or a card's) at an offset to its centre, in canvas units (docs/look.md).
constexpr UiPlace kSidePanelCard{UiAnchor::Centre, {0.f, -40.f}, kPanelCard};
constexpr UiPlace kSidePanelBand{UiAnchor::Top, {0.f, -90.f}, {940.f, 180.f}};
constexpr UiPlace kSidePanelBandBase{UiAnchor::Bottom, {0.f, 45.f}, {940.f, 90.f}};
constexpr UiPlace kSidePanelTitle{UiAnchor::Top, {0.f, -90.f}, {860.f, 140.f}};
constexpr UiPlace kSidePanelBack{UiAnchor::Bottom, {0.f, 110.f}, {520.f, 140.f}};
constexpr UiPlace kMenuButtonLabel{UiAnchor::Bottom, {0.f, 40.f}, {220.f, 60.f}};
constexpr UiPlace kSwitchOffPos{UiAnchor::Left, {50.f, 0.f}, {80.f, 80.f}};
constexpr UiPlace kSwitchOnPos{UiAnchor::Right, {-50.f, 0.f}, {80.f, 80.f}};
constexpr UiPlace kSwitchKnob{UiAnchor::Centre, {}, {80.f, 80.f}};
constexpr UiPlace kSettingsButton{UiAnchor::TopLeft, {120.f, -120.f}, {130.f, 130.f}};
constexpr UiPlace kGameTitle{UiAnchor::Top, {0.f, -110.f}, {1040.f, 200.f}};
constexpr UiPlace kTagline{UiAnchor::Top, {0.f, -240.f}, kTaglineBox};
constexpr UiPlace kMarquee{UiAnchor::Top, {0.f, -310.f}, {900.f, 30.f}};
constexpr UiPlace kSelectedCharacter{UiAnchor::Centre, {0.f, 0.f}, {330.f, 330.f}};
constexpr UiPlace kPlay{UiAnchor::Bottom, {0.f, 700.f}, {760.f, 230.f}};
constexpr UiPlace kPlayLabel{UiAnchor::Centre, {0.f, 30.f}, {700.f, 120.f}};
constexpr UiPlace kLevelBadge{UiAnchor::Bottom, {0.f, 50.f}, {340.f, 66.f}};
constexpr UiPlace kPoorCoin{UiAnchor::Top, {0.f, -200.f}, {220.f, 220.f}};
constexpr UiPlace kNotEnoughCoinsText{UiAnchor::Top, {0.f, -420.f}, {820.f, 110.f}};
constexpr UiPlace kNotEnoughCoinsHint{UiAnchor::Top, {0.f, -540.f}, {720.f, 120.f}};
constexpr UiPlace kCoinCounter{UiAnchor::TopRight, {-240.f, -120.f}, {420.f, 120.f}};

// Every menu button reports its presses and clicks with the menu's click.
struct MenuButtons {
    std::vector<Ref<Button>> all;
    Button& Add(Button& button) {
        button.gameObject().AddComponent<ButtonClickEvent>().CallState = ButtonClickEvent::State::Button;
        all.emplace_back(&button);
        return button;
    }
};

// A panel the menu switches to: a dimmed screen with a card, a heading and a close button.
GameObject& SidePanel(Engine& engine, GameObject& canvas, MenuButtons& buttons, MainMenu& menu,
                      const std::string& name, const std::string& heading, glm::vec4 accent,
                      GameObject*& content) {
    auto& panel = UiFactory::Panel(engine, canvas, name, UiRect::Stretch(), kDim);
    GameObject& p = panel.gameObject();
    ShowWithMotion(p);
    auto& card = Card(engine, SafeArea(engine, p), name + "Card", kSidePanelCard);
    GameObject& c = card.gameObject();
    auto& band = UiFactory::Image(engine, c, name + "Band", kSidePanelBand, accent);
    band.cornerRadius = 56.f;
    // Square off the band's lower corners so it reads as the card's header.
    UiFactory::Image(engine, band.gameObject(), name + "BandBase", kSidePanelBandBase, accent).raycastTarget =
        false;
    Title(engine, c, name + "Title", kSidePanelTitle, heading, 80.f, kWhite).outlineWidth = 4.f;
    content = &UiFactory::Group(engine, c, name + "Content", UiRect::Stretch(40.f, 220.f, 40.f, 200.f))
                   .gameObject();
    Ref<MainMenu> ref(&menu);
    buttons.Add(RoundButton(engine, c, name + "Back", kSidePanelBack, accent, "BACK", 58.f))
        .onClick.AddPersistentListener([ref] {
            if (MainMenu* m = ref.get())
                m->Back();
        });
    return p;
}

// A white picture part on a button, centred at `offset` from the button's centre.
UiImage& IconPart(Engine& engine, GameObject& button, const std::string& name, glm::vec2 offset,
                  glm::vec2 size, glm::vec4 color, SpriteShape shape = SpriteShape::Rect,
                  float corner = 0.f) {
    auto& part = UiFactory::Image(engine, button, name, UiRect::At({0.5f, 0.5f}, offset, size), color, shape);
    part.cornerRadius = corner;
    part.raycastTarget = false;
    return part;
}

// A cog: a disc with eight teeth (a square and a diamond over each other) and a hole.
void GearIcon(Engine& engine, GameObject& button, glm::vec4 hole) {
    IconPart(engine, button, "SettingsTeeth", {}, {58.f, 58.f}, kWhite);
    IconPart(engine, button, "SettingsTeethTurned", {}, {82.f, 82.f}, kWhite, SpriteShape::Diamond);
    IconPart(engine, button, "SettingsIcon", {}, {66.f, 66.f}, kWhite, SpriteShape::Circle);
    IconPart(engine, button, "SettingsHub", {}, {28.f, 28.f}, hole, SpriteShape::Circle);
}

// A present: a box under its lid, a ribbon down the middle and a bow on top.
void GiftIcon(Engine& engine, GameObject& button, const std::string& name, glm::vec4 ribbon) {
    IconPart(engine, button, name + "Bow", {-15.f, 70.f}, {30.f, 26.f}, kWhite, SpriteShape::Circle);
    IconPart(engine, button, name + "BowRight", {15.f, 70.f}, {30.f, 26.f}, kWhite, SpriteShape::Circle);
    IconPart(engine, button, name + "Lid", {0.f, 50.f}, {104.f, 28.f}, kWhite, SpriteShape::Rect, 6.f);
    IconPart(engine, button, name + "Icon", {0.f, 5.f}, {86.f, 56.f}, kWhite, SpriteShape::Rect, 6.f);
    IconPart(engine, button, name + "Ribbon", {0.f, 27.f}, {18.f, 100.f}, ribbon);
}

// The mark of a button that plays an ad: a dark tab with "AD" on the button's upper right.
void AdBadge(Engine& engine, GameObject& button, const std::string& name) {
    auto& tab = UiFactory::Image(engine, button, name, UiRect::At({1.f, 1.f}, {-30.f, -22.f}, {92.f, 52.f}),
                                 glm::vec4(0.08f, 0.09f, 0.13f, 0.92f));
    tab.cornerRadius = 26.f;
    tab.raycastTarget = false;
    Text& mark =
        UiFactory::Label(engine, tab.gameObject(), name + "Text", UiRect::Stretch(), "AD", 34.f, kWhite);
    mark.bold = true;
    mark.display = true;
}

// A round meta button with a picture over its caption; without a shape the caller draws the picture.
Button& MenuButton(Engine& engine, GameObject& parent, MenuButtons& buttons, const std::string& name,
                   glm::vec2 position, glm::vec4 color, const std::string& label,
                   std::optional<SpriteShape> icon) {
    auto& button = buttons.Add(
        RoundButton(engine, parent, name, UiRect::At({0.5f, 0.f}, position, {230.f, 230.f}), color, ""));
    if (icon)
        IconPart(engine, button.gameObject(), name + "Icon", {0.f, 25.f}, {100.f, 100.f}, kWhite, *icon);
    Text& caption =
        UiFactory::Label(engine, button.gameObject(), name + "Label", kMenuButtonLabel, label, 40.f, kWhite);
    caption.bold = true;
    caption.display = true;
    return button;
}

TovikToggle& Switch(Engine& engine, GameObject& parent, const std::string& name, const std::string& label,
                    float y) {
    UiFactory::Label(engine, parent, name + "Label", UiRect::At({0.f, 1.f}, {230.f, y}, {420.f, 100.f}),
                     label, 56.f, kInk)
        .alignment = TextAlignment::Left;
    auto& body = UiFactory::Group(engine, parent, name, UiRect::At({1.f, 1.f}, {-170.f, y}, {220.f, 100.f}));
    GameObject& b = body.gameObject();
    auto& toggle = b.AddComponent<TovikToggle>();
    toggle.drawSwitch = false;
    auto& track = UiFactory::Image(engine, b, name + "Track", UiRect::Stretch(), kGrey);
    track.cornerRadius = 50.f;
    track.raycastTarget = true;
    auto& off = UiFactory::Group(engine, b, name + "OffPos", kSwitchOffPos);
    auto& on = UiFactory::Group(engine, b, name + "OnPos", kSwitchOnPos);
    auto& knob = UiFactory::Image(engine, b, name + "Knob", kSwitchKnob, kWhite, SpriteShape::Circle);
    toggle.OffPos = &off;
    toggle.OnPos = &on;
    toggle.TogglePos = knob.gameObject().GetComponent<RectTransform>();
    toggle.ToggleImage = &track;
    toggle.OnColor = kGreen;
    toggle.OffColor = kGrey;
    return toggle;
}

} // namespace

MainMenu& BuildMainMenuScene(Engine& engine) {
    Camera& camera = BackgroundCamera(engine, kNight);
    GameObject& canvas = UiFactory::ScreenCanvas(engine, "MenuCanvas").gameObject();
    // Behind the emblem (the main panel's middle, raised) and the row of meta buttons.
    MenuDecor(engine, camera, Backdrop(engine, canvas, "MenuBackground"), {540.f, 1110.f}, {540.f, 330.f});
    GameObject& area = SafeArea(engine, canvas);
    auto& menu = canvas.AddComponent<MainMenu>();
    Ref<MainMenu> ref(&menu);
    MenuButtons buttons;

    // The header, always on: the settings button and (over the panels, below) the coins.
    auto& settingsButton =
        buttons.Add(RoundButton(engine, area, "SettingsButton", kSettingsButton, kDusk, ""));
    GearIcon(engine, settingsButton.gameObject(), kDusk);

    // The main panel: title, emblem, Play and the row of meta buttons.
    auto& main = UiFactory::Group(engine, area, "MainMenuPanel", UiRect::Stretch(0.f, 0.f, 0.f, 220.f));
    GameObject& m = main.gameObject();
    // The title and emblem stand where the loading screen left them, so the main panel only fades.
    ShowWithMotion(m, false);
    Title(engine, m, "GameTitle", kGameTitle, "QUIETSTEP", 160.f, kGold).outlineWidth = 6.f;
    UiFactory::Label(engine, m, "Tagline", kTagline, "Stay in the shadows", 50.f,
                     glm::vec4(1.f, 1.f, 1.f, 0.7f));
    // A marquee of bulbs under the title.
    auto& bulbs = UiFactory::Group(engine, m, "Marquee", kMarquee);
    auto& lights = bulbs.gameObject().AddComponent<LightAnimation>();
    lights.Delay = 0.4f;
    for (int i = 0; i < 13; ++i)
        lights.lights.emplace_back(
            &UiFactory::Image(engine, bulbs.gameObject(), "Bulb" + std::to_string(i),
                              UiRect::At({0.f, 0.5f}, {30.f + 70.f * float(i), 0.f}, {26.f, 26.f}), kGold,
                              SpriteShape::Circle));
    // The emblem frames the character the levels use, and follows the shop's choice.
    GameObject& emblem = Emblem(engine, m, "Emblem", {0.f, 260.f}, 500.f, false);
    CharacterPortrait::Create(engine, emblem, "SelectedCharacter", kSelectedCharacter, 300.f, 0)
        .followsSelection = true;

    auto& play = buttons.Add(RoundButton(engine, m, "Play", kPlay, kGreen, "", 96.f));
    Title(engine, play.gameObject(), "PlayLabel", kPlayLabel, "PLAY", 110.f, kWhite).outlineWidth = 4.f;
    auto& badge = UiFactory::Image(engine, play.gameObject(), "LevelBadge", kLevelBadge,
                                   glm::vec4(0.f, 0.f, 0.f, 0.25f));
    badge.cornerRadius = 33.f;
    // The menu writes the bare level number (or "Tutorial"); the badge shows it as "LEVEL 3".
    Text& level = UiFactory::Label(engine, badge.gameObject(), "CurrentLevelText", UiRect::Stretch(),
                                   "Tutorial", 46.f, glm::vec4(0.f));
    menu.CurrentLevelText = &level;
    Text& shown = UiFactory::Label(engine, badge.gameObject(), "LevelCaptionText", UiRect::Stretch(),
                                   "Tutorial", 46.f, kWhite);
    shown.bold = true;
    shown.display = true;
    auto& caption = badge.gameObject().AddComponent<LevelCaption>();
    caption.source = &level;
    caption.caption = &shown;
    Pulse(play.gameObject());
    play.onClick.AddPersistentListener([ref] {
        if (MainMenu* mm = ref.get())
            mm->Play();
    });

    GameObject* settingsContent = nullptr;
    GameObject& settings =
        SidePanel(engine, canvas, buttons, menu, "SettingPanel", "SETTINGS", kGoldDeep, settingsContent);
    GameObject* poorContent = nullptr;
    GameObject& poor =
        SidePanel(engine, canvas, buttons, menu, "NotEnoughCoinsPanel", "OOPS!", kRed, poorContent);
    Coin(engine, *poorContent, "PoorCoin", kPoorCoin);
    Title(engine, *poorContent, "NotEnoughCoinsText", kNotEnoughCoinsText, "Not enough coins", 70.f, kInk);
    UiFactory::Label(engine, *poorContent, "NotEnoughCoinsHint", kNotEnoughCoinsHint,
                     "Win levels and spin the wheel to earn more.", 44.f, kMuted)
        .wrap = true;

    // The meta screens fill their own panels; each close button leads back to the main panel.
    auto back = [ref] {
        if (MainMenu* mm = ref.get())
            mm->Back();
    };
    GameObject& spin = UiFactory::Panel(engine, canvas, "SpinPanel", UiRect::Stretch(), kDim).gameObject();
    if (Button* close = BuildSpinPanel(engine, spin).closeButton)
        buttons.Add(*close).onClick.AddPersistentListener(back);
    GameObject& shop =
        UiFactory::Panel(engine, canvas, "CharacterSelectionPanel", UiRect::Stretch(), kDim).gameObject();
    if (Button* close = BuildShopPanel(engine, shop, &poor).closeButton)
        buttons.Add(*close).onClick.AddPersistentListener(back);
    // Not one of the menu's five: the scene adds it to the panels that switching hides.
    GameObject& missions =
        UiFactory::Panel(engine, canvas, "MissionsPanel", UiRect::Stretch(), kDim).gameObject();
    if (Button* close = BuildMissionsPanel(engine, missions).closeButton)
        buttons.Add(*close).onClick.AddPersistentListener(back);
    menu.AllPanels.emplace_back(&missions);
    for (GameObject* panel : {&spin, &shop, &missions})
        ShowWithMotion(*panel);

    // The coins, drawn over every panel's dimming in the room the cards leave at the top, so the
    // balance stays bright while the wheel pays or the shop takes.
    Text& coins = CoinCounter(engine, SafeArea(engine, canvas, "HeaderArea"), "CoinCounter", kCoinCounter);
    menu.TotalCoins->emplace_back(&coins);

    auto open = [ref](Ref<GameObject> panel) {
        return [ref, panel] {
            if (MainMenu* mm = ref.get())
                mm->OpenPanel(panel);
        };
    };
    settingsButton.onClick.AddPersistentListener(open(Ref<GameObject>(&settings)));
    MenuButton(engine, m, buttons, "SpinButton", {-375.f, 330.f}, kPurple, "SPIN", SpriteShape::Star)
        .onClick.AddPersistentListener(open(Ref<GameObject>(&spin)));
    MenuButton(engine, m, buttons, "ShopButton", {-125.f, 330.f}, kBlue, "SHOP", SpriteShape::Diamond)
        .onClick.AddPersistentListener(open(Ref<GameObject>(&shop)));
    MenuButton(engine, m, buttons, "MissionsButton", {125.f, 330.f}, kGreen, "TASKS", SpriteShape::Ring)
        .onClick.AddPersistentListener(open(Ref<GameObject>(&missions)));
    // The present pays what its caption says, after an ad that its badge announces.
    Button& gift = MenuButton(engine, m, buttons, "GiftButton", {375.f, 330.f}, kRed, "", std::nullopt);
    GiftIcon(engine, gift.gameObject(), "GiftButton", glm::vec4(glm::vec3(kRed) * 0.75f, 1.f));
    AdBadge(engine, gift.gameObject(), "GiftButtonAd");
    auto& bonus = gift.gameObject().AddComponent<GiftBonus>();
    bonus.GiftButton = &gift;
    if (Transform* caption = gift.transform().Find("GiftButtonLabel"))
        bonus.AmountText = caption->gameObject().GetComponent<Text>();

    // The sound settings: music and effects, each its own switch.
    TovikToggle& music = Switch(engine, *settingsContent, "MusicToggle", "Music", -160.f);
    TovikToggle& effects = Switch(engine, *settingsContent, "VFXToggle", "Sound effects", -330.f);

    menu.MainMenuPanel = &m;
    menu.SpinPanel = &spin;
    menu.CharacterSelectionPanel = &shop;
    menu.SettingPanel = &settings;
    menu.NotEnoughCoinsPanel = &poor;

    SoundManager& sound = BuildSoundManager(engine, SoundBank::kMusic);
    sound.MusicToggle = &music;
    sound.VFXToggle = &effects;
    sound.buttonAddListeners = {ButtonAddListeners{"Click", buttons.all}};
    return menu;
}

} // namespace qs
