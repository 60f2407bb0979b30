#include "content/screens/PausePanel.h"

#include "content/screens/MetaLook.h"

namespace qs {

using namespace MetaLook;

namespace {

// Where this file's boxes sit: each hangs from an anchor point of its parent (the safe area's top,
// bottom or centre, or a card's) at an offset to its centre, in canvas units (docs/look.md).
constexpr UiPlace kResumeButton{UiAnchor::Bottom, {0.f, 330.f}, {600.f, 170.f}};
constexpr UiPlace kPauseMenuButton{UiAnchor::Bottom, {0.f, 140.f}, {560.f, 110.f}};

// A labelled switch on a card row; the toggle draws its own track and knob, which follow its state
// at once, as the game stands still behind the panel.
Toggle& SwitchRow(Engine& engine, GameObject& card, const std::string& name, const std::string& label, float y) {
    Text& caption = UiFactory::Label(engine, card, name + "Label", UiRect::At({0.f, 1.f}, {290.f, y}, {460.f, 100.f}),
                                     label, 56.f, kInk);
    caption.alignment = TextAlignment::Left;
    caption.gameObject().SetCosmetic(true);
    Toggle& toggle = UiFactory::Toggle(engine, card, name, UiRect::At({1.f, 1.f}, {-170.f, y}, {200.f, 96.f}));
    toggle.onColor = kGreen;
    toggle.offColor = glm::vec4(0.72f, 0.72f, 0.75f, 1.f);
    return toggle;
}

} // namespace

PausePanelParts BuildPausePanel(Engine& engine, GameObject& canvas) {
    PausePanelParts parts;
    auto& panel = UiFactory::Panel(engine, canvas, "PausePanel", UiRect::Stretch(), kDim);
    parts.panel = &panel.gameObject();
    auto& card = Card(engine, screens::SafeArea(engine, panel.gameObject()), "PauseCard", {820.f, 980.f}, {0.f, 40.f});
    GameObject& c = card.gameObject();
    // What is only drawn is left out of the recorded world; the buttons and switches stay in it.
    Ribbon(engine, c, "PauseRibbon", "PAUSED", kGold).gameObject().SetCosmetic(true);

    parts.music = &SwitchRow(engine, c, "PauseMusicToggle", "Music", -230.f);
    parts.effects = &SwitchRow(engine, c, "PauseVFXToggle", "Sound effects", -380.f);

    parts.resume = &BigButton(engine, c, "ResumeButton", kResumeButton, kGreen, "RESUME", 76.f);
    parts.menu = &TextButton(engine, c, "PauseMenuButton", kPauseMenuButton, "Back to menu");
    for (Button* button : {parts.resume, parts.menu})
        for (Transform* child : button->transform().children())
            child->gameObject().SetCosmetic(true);
    panel.gameObject().SetActive(false);
    return parts;
}

} // namespace qs
