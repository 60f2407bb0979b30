#include "content/TutorialCues.h"

#include "engine/view/SpriteRenderer.h"
#include "game/level/TutorialGuide.h"

#include <string>

namespace qs {

namespace {

// The hand reads as the usual white tap icon with a dark edge; the arrow in the gold of a goal.
constexpr Color kHandColor{1.f, 1.f, 1.f, 1.f};
constexpr Color kHandEdge{0.08f, 0.09f, 0.12f, 1.f};
constexpr Color kRingColor{1.f, 1.f, 1.f, 0.85f};
constexpr Color kArrowColor{1.f, 0.8f, 0.18f, 0.92f};

GameObject& Child(Engine& engine, Transform& parent, const std::string& name) {
    auto& o = engine.CreateGameObject(name);
    o.transform().SetParent(&parent, false);
    return o;
}

// A sprite facing the camera above, at `at` in the hand's own frame (x right, z up the screen);
// a larger dark copy a little below it makes its edge.
void HandPart(Engine& engine, Transform& hand, const std::string& name, SpriteShape shape, Vector3 at,
              Vector2 size) {
    constexpr float kEdge = 0.4f;
    auto& edge = Child(engine, hand, name + "Edge");
    edge.transform().SetLocalPosition(at - Vector3{0.f, 0.05f, 0.f});
    auto& e = edge.AddComponent<SpriteRenderer>();
    e.onGround = false;
    e.shape = shape;
    e.size = size + Vector2(kEdge);
    e.color = kHandEdge;
    auto& part = Child(engine, hand, name);
    part.transform().SetLocalPosition(at);
    auto& p = part.AddComponent<SpriteRenderer>();
    p.onGround = false;
    p.shape = shape;
    p.size = size;
    p.color = kHandColor;
}

} // namespace

TutorialGuide& BuildTutorialCues(Engine& engine, Transform& player, const std::vector<Transform*>& guards) {
    auto& root = engine.CreateGameObject("TutorialCues");
    // Only drawn: the replays' frame checksum leaves it and everything under it out.
    root.SetCosmetic(true);
    auto& guide = root.AddComponent<TutorialGuide>();
    guide.player = &player;
    for (Transform* guard : guards)
        guide.targets.emplace_back(guard);

    // The fingertip is the hand's origin; the finger runs down the screen from it to the palm.
    auto& hand = Child(engine, root.transform(), "TutorialHand");
    HandPart(engine, hand.transform(), "HandThumb", SpriteShape::Circle, {-0.95f, 0.f, -2.1f}, {0.8f, 0.8f});
    HandPart(engine, hand.transform(), "HandPalm", SpriteShape::Circle, {0.15f, 0.01f, -2.45f}, {1.9f, 1.9f});
    HandPart(engine, hand.transform(), "HandFinger", SpriteShape::Rect, {0.f, 0.02f, -0.95f}, {0.66f, 1.9f});
    HandPart(engine, hand.transform(), "HandFingertip", SpriteShape::Circle, {0.f, 0.03f, 0.f}, {0.66f, 0.66f});
    guide.hand = &hand.transform();

    auto& ring = Child(engine, root.transform(), "TutorialTouchRing");
    ring.transform().SetRotation(Math::Euler(90.f, 0.f, 0.f));
    auto& r = ring.AddComponent<SpriteRenderer>();
    r.shape = SpriteShape::Ring;
    r.color = kRingColor;
    guide.touchRing = &r;

    auto& arrow = Child(engine, root.transform(), "TutorialArrow");
    auto& shape = Child(engine, arrow.transform(), "TutorialArrowShape");
    shape.transform().SetLocalRotation(Math::Euler(90.f, 0.f, 0.f));
    auto& a = shape.AddComponent<SpriteRenderer>();
    a.decal = DecalShape::Arrow;
    a.size = {2.f, 2.8f};
    a.color = kArrowColor;
    guide.arrow = &arrow.transform();
    return guide;
}

} // namespace qs
