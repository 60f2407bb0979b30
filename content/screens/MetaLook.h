#pragma once
// The shared look of the meta panels: colours, cards, big rounded buttons, coin icons
// and the small "AD" badge on buttons that play a rewarded ad.

#include "content/screens/ScreenKit.h"
#include "engine/ui/UiFactory.h"

#include <string>

namespace qs::MetaLook {

// The colours the panels share with every other screen.
using screens::kCard;
using screens::kGold;
using screens::kGreen;
using screens::kInk;
using screens::kRed;
using screens::kWhite;

// The panels' own shades.
constexpr glm::vec4 kDim{0.03f, 0.04f, 0.07f, 0.76f};
constexpr glm::vec4 kCardEdge{0.85f, 0.8f, 0.7f, 1.f};
constexpr glm::vec4 kMuted{0.45f, 0.47f, 0.52f, 1.f};
constexpr glm::vec4 kGoldDark{0.8f, 0.52f, 0.08f, 1.f};
constexpr glm::vec4 kBlue{0.2f, 0.55f, 0.95f, 1.f};
constexpr glm::vec4 kPurple{0.56f, 0.35f, 0.9f, 1.f};

// A rounded card with a soft edge, centred on its panel.
UiImage& Card(Engine& engine, GameObject& panel, const std::string& name, glm::vec2 size,
              glm::vec2 offset = {});
// A coin: a gold disc with a darker rim and a star stamped on it.
GameObject& Coin(Engine& engine, GameObject& parent, const std::string& name, glm::vec2 centre, float size,
                 glm::vec2 anchor = {0.5f, 0.5f});
// A big rounded button with a bold label; the label is the child "Text".
Button& BigButton(Engine& engine, GameObject& parent, const std::string& name, const UiRect& rect,
                  glm::vec4 color, const std::string& label, float fontSize = 72.f);
// The "AD" tag in a button's top-right corner.
void AdBadge(Engine& engine, GameObject& button);
// A plain text button ("No, thanks").
Button& TextButton(Engine& engine, GameObject& parent, const std::string& name, const UiRect& rect,
                   const std::string& label);

// The round red close button in a card's top-right corner.
Button& CloseButton(Engine& engine, GameObject& card);
// A title on a coloured ribbon over a card's top edge.
UiImage& Ribbon(Engine& engine, GameObject& card, const std::string& name, const std::string& title,
                glm::vec4 color);

} // namespace qs::MetaLook
