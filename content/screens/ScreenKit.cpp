#include "content/screens/ScreenKit.h"

#include "engine/ui/PanelMotion.h"
#include "engine/view/Camera.h"
#include "game/shell/TovikAnimator.h"

namespace qs::screens {

Button& RoundButton(Engine& engine, GameObject& parent, const std::string& name, const UiRect& rect,
                    glm::vec4 color, const std::string& label, float fontSize) {
    // The button object carries no picture of its own: its children are the shadow, the face (which
    // takes the press tint) and the label, so hiding the button hides all of them.
    auto& button = UiFactory::Button(engine, parent, name, rect, glm::vec4(0.f));
    float radius = rect.size.y * 0.5f;
    if (UiImage* own = button.image())
        own->cornerRadius = radius;
    auto& shadow =
        UiFactory::Image(engine, button.gameObject(), name + "Shadow", UiRect::Stretch(0.f, -12.f, 0.f, 12.f),
                         glm::vec4(glm::vec3(color) * 0.55f, 1.f));
    shadow.cornerRadius = radius;
    auto& face = UiFactory::Image(engine, button.gameObject(), name + "Face", UiRect::Stretch(), color);
    face.cornerRadius = radius;
    button.targetGraphic = &face;
    if (!label.empty()) {
        Text& text =
            UiFactory::Label(engine, button.gameObject(), "Text", UiRect::Stretch(), label, fontSize);
        text.bold = true;
        text.display = true;
        text.outlineWidth = 3.f;
        text.outlineColor = glm::vec4(glm::vec3(color) * 0.45f, 1.f);
    }
    return button;
}

// The shadow is a sibling created before the card, since a child would paint over it. Moving or
// hiding the returned card therefore leaves the shadow where it was; to treat them as one, act on
// their common parent.
UiImage& Card(Engine& engine, GameObject& parent, const std::string& name, const UiRect& rect) {
    UiRect shadowRect = rect;
    shadowRect.position += glm::vec2(0.f, -18.f);
    auto& shadow =
        UiFactory::Image(engine, parent, name + "Shadow", shadowRect, glm::vec4(0.f, 0.f, 0.f, 0.35f));
    shadow.cornerRadius = 56.f;
    auto& card = UiFactory::Panel(engine, parent, name, rect, kCard);
    card.cornerRadius = 56.f;
    return card;
}

Text& Title(Engine& engine, GameObject& parent, const std::string& name, const UiRect& rect,
            const std::string& text, float fontSize, glm::vec4 color) {
    Text& title = UiFactory::Label(engine, parent, name, rect, text, fontSize, color);
    title.bold = true;
    title.display = true;
    return title;
}

// The parts are nested and centred on the rim. For a coin 100 across, the face is 80 and the star
// 50, which leaves a rim 10 wide.
void Coin(Engine& engine, GameObject& parent, const std::string& name, const UiRect& rect) {
    auto& rim = UiFactory::Image(engine, parent, name, rect, kGoldDeep, SpriteShape::Circle);
    UiFactory::Image(engine, rim.gameObject(), name + "Face",
                     UiRect::At({0.5f, 0.5f}, {0.f, 0.f}, rect.size * 0.8f), kGold, SpriteShape::Circle);
    UiFactory::Image(engine, rim.gameObject(), name + "Star",
                     UiRect::At({0.5f, 0.5f}, {0.f, 0.f}, rect.size * 0.5f), kGoldDeep, SpriteShape::Star);
}

Text& CoinCounter(Engine& engine, GameObject& parent, const std::string& name, const UiRect& rect) {
    auto& pill = UiFactory::Image(engine, parent, name, rect, glm::vec4(0.f, 0.f, 0.f, 0.45f));
    pill.cornerRadius = rect.size.y * 0.5f;
    float icon = rect.size.y * 0.8f;
    Coin(engine, pill.gameObject(), name + "Icon",
         UiRect::At({0.f, 0.5f}, {rect.size.y * 0.5f, 0.f}, {icon, icon}));
    Text& text =
        UiFactory::Label(engine, pill.gameObject(), "CoinText", UiRect::Stretch(rect.size.y, 0.f, 24.f, 0.f),
                         "0", rect.size.y * 0.55f, kGold);
    text.bold = true;
    text.display = true;
    // Starts right of the coin, and a balance of ten digits is drawn smaller rather than under it.
    text.shrinkToFit = true;
    return text;
}

// All parts hang under the glow, so the returned object moves or hides the whole emblem. At size
// 500 the ring is 430 across and the disc 370.
GameObject& Emblem(Engine& engine, GameObject& parent, const std::string& name, glm::vec2 position,
                   float size, bool hoodedFigure) {
    auto& glow = UiFactory::Image(engine, parent, name, UiRect::At({0.5f, 0.5f}, position, {size, size}),
                                  glm::vec4(kGold.r, kGold.g, kGold.b, 0.18f), SpriteShape::Circle);
    GameObject& g = glow.gameObject();
    UiFactory::Image(engine, g, name + "Ring", UiRect::At({0.5f, 0.5f}, {}, glm::vec2(size * 0.86f)),
                     glm::vec4(kGold.r, kGold.g, kGold.b, 0.8f), SpriteShape::Ring);
    UiFactory::Image(engine, g, name + "Disc", UiRect::At({0.5f, 0.5f}, {}, glm::vec2(size * 0.74f)), kDusk,
                     SpriteShape::Circle);
    // Without the figure the disc stays empty, and content added under the returned object paints
    // over it.
    if (!hoodedFigure)
        return g;
    // A hooded figure: shoulders, hood and the slit of the eyes.
    auto& body =
        UiFactory::Image(engine, g, name + "Body",
                         UiRect::At({0.5f, 0.5f}, {0.f, -size * 0.16f}, {size * 0.44f, size * 0.3f}), kNight);
    // The rounding keeps the shoulders on the disc. At size 500 the body's lower corners would lie
    // about 190 from the centre, outside the disc's radius of 185; with a corner radius of 70 the
    // body reaches only about 164.
    body.cornerRadius = size * 0.14f;
    UiFactory::Image(engine, g, name + "Hood",
                     UiRect::At({0.5f, 0.5f}, {0.f, size * 0.06f}, glm::vec2(size * 0.3f)), kNight,
                     SpriteShape::Circle);
    auto& eyes =
        UiFactory::Image(engine, g, name + "Eyes",
                         UiRect::At({0.5f, 0.5f}, {0.f, size * 0.06f}, {size * 0.18f, size * 0.035f}), kGold);
    eyes.cornerRadius = size * 0.02f;
    return g;
}

GameObject& SafeArea(Engine& engine, GameObject& parent, const std::string& name) {
    return UiFactory::Group(engine, parent, name, UiRect::SafeArea()).gameObject();
}

// The camera object is created through the engine, not under a canvas, and each call makes another
// one carrying the main camera tag, so a scene should call this once.
Camera& BackgroundCamera(Engine& engine, glm::vec4 color) {
    auto& object = engine.CreateGameObject("Main Camera");
    object.SetTag("MainCamera");
    auto& camera = object.AddComponent<Camera>();
    camera.backgroundColor = color;
    return camera;
}

UiImage& Backdrop(Engine& engine, GameObject& parent, const std::string& name) {
    auto& back = UiFactory::Panel(engine, parent, name, UiRect::Stretch(), kNight);
    GameObject& b = back.gameObject();
    // Soft moons of light in the corners, like lamps seen from above.
    UiFactory::Image(engine, b, name + "GlowTop", UiRect::At({1.f, 1.f}, {-80.f, -160.f}, {900.f, 900.f}),
                     glm::vec4(kDusk.r, kDusk.g, kDusk.b, 0.9f), SpriteShape::Circle);
    UiFactory::Image(engine, b, name + "GlowBottom", UiRect::At({0.f, 0.f}, {60.f, 220.f}, {1100.f, 1100.f}),
                     glm::vec4(kDusk.r, kDusk.g, kDusk.b, 0.7f), SpriteShape::Circle);
    // The stars follow a fixed pattern, so the backdrop looks the same each time. (i * 5) % 3
    // gives 0, 2, 1, 0, 2, 1, 0, which puts them at 260, 440 or 350 below the top edge, while x
    // steps from 120 to 960.
    for (int i = 0; i < 7; ++i) {
        float x = 120.f + 140.f * static_cast<float>(i);
        float y = -260.f - 90.f * static_cast<float>((i * 5) % 3);
        UiFactory::Image(engine, b, name + "Star" + std::to_string(i),
                         UiRect::At({0.f, 1.f}, {x, y}, {26.f, 26.f}), glm::vec4(1.f, 1.f, 1.f, 0.35f),
                         SpriteShape::Star);
    }
    return back;
}

void ShowWithMotion(GameObject& panel, bool grow) {
    auto& motion = panel.AddComponent<PanelMotion>();
    // A screen that does not grow is the one under the others: it goes at once as a panel comes over
    // it, and only fades back in.
    if (!grow) {
        motion.showScaleFrom = motion.hideScaleTo = 1.f;
        motion.hideSeconds = 0.f;
    }
}

// ScaleFrom is fixed at 1, so the object is expected to rest at normal scale. The eased curve
// slows down at both ends, which softens the turn of the ping-pong. The entry is appended to the
// new animator's list.
void Pulse(GameObject& object, float to, float speed) {
    auto& animator = object.AddComponent<TovikAnimator>();
    TovikAnimator::AnimationData pulse;
    pulse.Scale = true;
    pulse.loopType = TovikAnimator::LoopType::PingPong;
    pulse.ScaleFrom = 1.f;
    pulse.ScaleTo = to;
    pulse.Speed = speed;
    pulse.curve = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    animator.animationData.push_back(pulse);
}

} // namespace qs::screens
