#include "content/screens/MetaLook.h"

namespace qs::MetaLook {

// The edge is made first and sits 10 units lower, so the card covers all of it but a strip along
// the bottom. With an offset of {0, -40} the edge is centred at {0, -50}. The two are siblings and
// only the card is returned, so moving or hiding the card alone leaves the edge behind.
UiImage& Card(Engine& engine, GameObject& panel, const std::string& name, glm::vec2 size, glm::vec2 offset) {
    auto& edge = UiFactory::Panel(engine, panel, name + "Edge",
                                  UiRect::At({0.5f, 0.5f}, offset - glm::vec2(0, 10), size), kCardEdge);
    edge.cornerRadius = 56.f;
    auto& card = UiFactory::Panel(engine, panel, name, UiRect::At({0.5f, 0.5f}, offset, size), kCard);
    card.cornerRadius = 56.f;
    return card;
}

GameObject& Coin(Engine& engine, GameObject& parent, const std::string& name, glm::vec2 centre, float size,
                 glm::vec2 anchor) {
    auto& rim = UiFactory::Image(engine, parent, name, UiRect::At(anchor, centre, {size, size}), kGoldDark,
                                 SpriteShape::Circle);
    rim.raycastTarget = false;
    // The insets run left, bottom, right, top and scale with the coin. At size 80 they are 6.4, 8,
    // 6.4 and 4.8, leaving a 67.2 square raised by 1.6; the star's 0.02 shift is the same 1.6,
    // which keeps it centred on the face.
    auto& face = UiFactory::Image(engine, rim.gameObject(), "Face",
                                  UiRect::Stretch(size * 0.08f, size * 0.1f, size * 0.08f, size * 0.06f),
                                  kGold, SpriteShape::Circle);
    face.raycastTarget = false;
    auto& star = UiFactory::Image(engine, rim.gameObject(), "Star",
                                  UiRect::At({0.5f, 0.5f}, {0, size * 0.02f}, {size * 0.5f, size * 0.5f}),
                                  glm::vec4(1.f, 0.92f, 0.55f, 1.f), SpriteShape::Star);
    star.raycastTarget = false;
    return rim.gameObject();
}

Button& BigButton(Engine& engine, GameObject& parent, const std::string& name, const UiRect& rect,
                  glm::vec4 color, const std::string& label, float fontSize) {
    auto& button = UiFactory::Button(engine, parent, name, rect, color, label);
    if (UiImage* image = button.image()) {
        image->cornerRadius = rect.size.y * 0.5f;
        // A darker rim gives the button its depth and keeps it whole when it pulses.
        image->outlineWidth = 8.f;
        image->outlineColor = glm::vec4(glm::vec3(color) * 0.68f, 1.f);
    }
    if (Transform* t = button.transform().Find("Text"))
        if (auto* text = t->gameObject().GetComponent<Text>()) {
            text->fontSize = fontSize;
            text->bold = true;
            text->display = true;
            text->outlineWidth = 3.f;
            text->outlineColor = glm::vec4(glm::vec3(color) * 0.5f, 1.f);
        }
    return button;
}

void AdBadge(Engine& engine, GameObject& button) {
    auto& badge = UiFactory::Image(engine, button, "AdBadge",
                                   UiRect::At({1.f, 1.f}, {-20.f, -10.f}, {96.f, 60.f}), kWhite);
    badge.cornerRadius = 22.f;
    badge.raycastTarget = false;
    auto& play =
        UiFactory::Image(engine, badge.gameObject(), "Play",
                         UiRect::At({0.f, 0.5f}, {26.f, 0.f}, {26.f, 26.f}), kRed, SpriteShape::Diamond);
    play.raycastTarget = false;
    Text& ad = UiFactory::Label(engine, badge.gameObject(), "AdText",
                                UiRect::At({0.5f, 0.5f}, {14.f, 0.f}, {60.f, 50.f}), "AD", 34.f, kInk);
    ad.bold = true;
    ad.display = true;
}

Button& TextButton(Engine& engine, GameObject& parent, const std::string& name, const UiRect& rect,
                   const std::string& label) {
    // Zero alpha hides the background, so the label is all that shows.
    auto& button = UiFactory::Button(engine, parent, name, rect, glm::vec4(1.f, 1.f, 1.f, 0.f), label);
    if (Transform* t = button.transform().Find("Text"))
        if (auto* text = t->gameObject().GetComponent<Text>()) {
            text->fontSize = 54.f;
            text->color = kMuted;
        }
    return button;
}

Button& CloseButton(Engine& engine, GameObject& card) {
    auto& close = UiFactory::Button(engine, card, "CloseButton",
                                    UiRect::At({1.f, 1.f}, {-20.f, -20.f}, {110.f, 110.f}), kRed, "X");
    if (UiImage* image = close.image()) {
        image->shape = SpriteShape::Circle;
        image->outlineWidth = 6.f;
        image->outlineColor = kWhite;
    }
    if (Transform* t = close.transform().Find("Text"))
        if (auto* text = t->gameObject().GetComponent<Text>()) {
            text->bold = true;
            text->display = true;
            text->fontSize = 60.f;
        }
    return close;
}

UiImage& Ribbon(Engine& engine, GameObject& card, const std::string& name, const std::string& title,
                glm::vec4 color) {
    auto& ribbon =
        UiFactory::Image(engine, card, name, UiRect::At({0.5f, 1.f}, {0.f, 0.f}, {700.f, 140.f}), color);
    ribbon.cornerRadius = 40.f;
    ribbon.outlineWidth = 8.f;
    ribbon.outlineColor = glm::vec4(glm::vec3(color) * 0.7f, 1.f);
    Text& text =
        UiFactory::Label(engine, ribbon.gameObject(), "Title", UiRect::Stretch(), title, 80.f, kWhite);
    text.bold = true;
    text.display = true;
    text.outlineWidth = 4.f;
    text.outlineColor = glm::vec4(glm::vec3(color) * 0.55f, 1.f);
    return ribbon;
}

} // namespace qs::MetaLook
