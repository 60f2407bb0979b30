#pragma once
// The look every shell screen shares: the palette, rounded buttons, cards, the coin
// counter and the drawn emblem. Pictures are made of the renderer's shapes; there
// are no image files.

#include "engine/core/Engine.h"
#include "engine/ui/UiFactory.h"
#include "engine/view/Camera.h"

#include <string>

namespace qs::screens {

inline constexpr glm::vec4 kNight{0.07f, 0.09f, 0.16f, 1.f};
inline constexpr glm::vec4 kDusk{0.13f, 0.16f, 0.28f, 1.f};
inline constexpr glm::vec4 kDim{0.02f, 0.03f, 0.06f, 0.78f};
inline constexpr glm::vec4 kCard{0.97f, 0.96f, 0.93f, 1.f};
inline constexpr glm::vec4 kInk{0.13f, 0.15f, 0.2f, 1.f};
inline constexpr glm::vec4 kMuted{0.45f, 0.48f, 0.55f, 1.f};
inline constexpr glm::vec4 kGold{1.f, 0.78f, 0.2f, 1.f};
inline constexpr glm::vec4 kGoldDeep{0.86f, 0.56f, 0.08f, 1.f};
inline constexpr glm::vec4 kGreen{0.27f, 0.75f, 0.42f, 1.f};
inline constexpr glm::vec4 kRed{0.9f, 0.3f, 0.27f, 1.f};
inline constexpr glm::vec4 kBlue{0.25f, 0.55f, 0.95f, 1.f};
inline constexpr glm::vec4 kPurple{0.6f, 0.38f, 0.92f, 1.f};
inline constexpr glm::vec4 kGrey{0.6f, 0.63f, 0.68f, 1.f};
inline constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};

// Where the boot screens put the game's title, its tagline and the emblem, from the screen's top and
// centre, the same points at which the menu's main panel has them: from the privacy question to the
// loading screen to the menu they stay where they are.
inline constexpr float kTitleFromTop = 330.f;
inline constexpr glm::vec2 kTitleBox{1040.f, 200.f};
inline constexpr float kTitleFontSize = 160.f;
inline constexpr float kTaglineFromTop = 460.f;
// No taller than the room under the title's box, so the two boxes never overlap.
inline constexpr glm::vec2 kTaglineBox{1000.f, 56.f};
inline constexpr float kEmblemAboveCentre = 150.f;
inline constexpr float kEmblemSize = 500.f;

// Canvas sort orders: the persistent overlays sit above every scene's own canvas.
inline constexpr int kQuitCanvas = 80;
inline constexpr int kLoaderCanvas = 90;
inline constexpr int kNoInternetCanvas = 100;

// A button with fully rounded ends and a bold label.
Button& RoundButton(Engine& engine, GameObject& parent, const std::string& name, const UiRect& rect,
                    glm::vec4 color, const std::string& label, float fontSize = 64.f);
// A white card with rounded corners and a soft shadow.
UiImage& Card(Engine& engine, GameObject& parent, const std::string& name, const UiRect& rect);
// A bold heading.
Text& Title(Engine& engine, GameObject& parent, const std::string& name, const UiRect& rect,
            const std::string& text, float fontSize, glm::vec4 color);
// A pill with a coin and the balance; returns the balance text.
Text& CoinCounter(Engine& engine, GameObject& parent, const std::string& name, const UiRect& rect);
// A coin: gold disc with a darker rim and a star.
void Coin(Engine& engine, GameObject& parent, const std::string& name, const UiRect& rect);
// The game's emblem: a hooded figure in a ring of light, drawn from shapes; without the figure, the
// ring and its dark disc frame whatever is put in it.
GameObject& Emblem(Engine& engine, GameObject& parent, const std::string& name, glm::vec2 position,
                   float size, bool hoodedFigure = true);
// The screen's safe area under `parent`, which must cover the whole screen: what a screen's
// buttons, counters and texts are placed in, so none sits under a notch, a rounded corner or a
// gesture bar, and a landscape window keeps them in a portrait column.
GameObject& SafeArea(Engine& engine, GameObject& parent, const std::string& name = "SafeArea");
// A camera that clears to the screen's background.
Camera& BackgroundCamera(Engine& engine, glm::vec4 color);
// The full-screen backdrop with soft shapes behind a screen's content.
UiImage& Backdrop(Engine& engine, GameObject& parent, const std::string& name);
// Shows the panel with a short fade and growth, and fades it out when it is hidden (drawn only);
// without growth it only fades in, and goes at once.
void ShowWithMotion(GameObject& panel, bool grow = true);
// Scales the object up and down forever, like a button asking to be pressed.
void Pulse(GameObject& object, float to = 1.06f, float speed = 1.2f);

} // namespace qs::screens
