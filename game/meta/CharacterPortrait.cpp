/*
 * Builds a character picture from flat UI shapes and recolours it from the look table. Create lays
 * the shapes down once in drawing order and files each headwear and prop group in an array under
 * its enum value, so Apply can show one group per array by comparing indices. Changes go through
 * `look`: the selection listener and the source's sprite name only write that number, and
 * LateUpdate calls Apply when it differs from m_applied. A source with a valid name is read again
 * each frame, so it wins over the followed selection.
 */
#include "game/meta/CharacterPortrait.h"

#include "engine/view/CharacterLook.h"
#include "game/progress/PlayerSelectionPrefs.h"

#include <charconv>

namespace qs {

namespace {

constexpr glm::vec4 kEyes{0.1f, 0.1f, 0.14f, 1.f};

// One shape in units relative to the portrait, so the same numbers serve at any size. y grows
// upward: the body at -0.3 sits below the head at 0.08.
struct Part {
    glm::vec2 centre; // fractions of the portrait's size from its centre
    glm::vec2 size;
    SpriteShape shape = SpriteShape::Rect;
    float corner = 0.f; // fraction of the portrait's size
};

// Multiplies the fractions by the portrait's size `s`: with s = 200, a centre of {0.28, -0.2}
// lands 56 units right of the middle and 40 below it, and a corner of 0.12 becomes a radius of 24.
UiImage& Piece(Engine& engine, GameObject& parent, const char* name, float s, const Part& p,
               glm::vec4 color) {
    auto& image = UiFactory::Image(engine, parent, name, UiRect::At({0.5f, 0.5f}, p.centre * s, p.size * s),
                                   color, p.shape);
    image.cornerRadius = p.corner * s;
    // Keeps the shapes out of pointer hits, so a button under the portrait still gets its clicks.
    image.raycastTarget = false;
    return image;
}

// The group stretches over its whole parent, so pieces anchored to its middle use the same centre
// as pieces placed directly on the root.
GameObject& Group(Engine& engine, GameObject& parent, const char* name) {
    return UiFactory::Group(engine, parent, name, UiRect::Stretch()).gameObject();
}

} // namespace

// The prefix must stay equal to kPrefix in LateUpdate, which parses these names back into a look
// number.
std::string CharacterPortrait::SpriteName(int look) {
    return "Character" + std::to_string(look);
}

// The order of the calls below is the drawing order, because later siblings are drawn over earlier
// ones. Moving a block changes what covers what.
CharacterPortrait& CharacterPortrait::Create(Engine& engine, GameObject& parent, std::string name,
                                             const UiRect& rect, float size, int look) {
    auto& root = UiFactory::Group(engine, parent, std::move(name), rect).gameObject();
    float s = size;
    auto& portrait = root.AddComponent<CharacterPortrait>();
    portrait.look = look;
    glm::vec4 white{1.f};
    using H = Headwear;
    using P = CarriedProp;
    // Creates the group at the moment of the call, which fixes its place in the drawing order, and
    // stores it under the enum's number. That number must be below the array's size, as nothing
    // checks it here.
    auto at = [&](auto& list, auto kind, const char* groupName) -> GameObject& {
        GameObject& g = Group(engine, root, groupName);
        list[static_cast<int>(kind)] = &g;
        return g;
    };
    // Behind the body: capes, backpacks, hoods and buns.
    Piece(engine, at(portrait.props, P::Cape, "Cape"), "Cape", s,
          {{0.f, -0.3f}, {0.78f, 0.44f}, SpriteShape::Rect, 0.12f}, white);
    Piece(engine, at(portrait.props, P::Backpack, "Backpack"), "Pack", s,
          {{0.28f, -0.2f}, {0.22f, 0.3f}, SpriteShape::Rect, 0.06f}, white);
    Piece(engine, at(portrait.headwear, H::Hood, "Hood"), "Hood", s,
          {{0.f, 0.1f}, {0.56f, 0.56f}, SpriteShape::Circle}, white);
    Piece(engine, at(portrait.headwear, H::HairBun, "HairBun"), "Bun", s,
          {{0.f, 0.34f}, {0.18f, 0.18f}, SpriteShape::Circle}, white);
    // Body and head hang directly on the root and not in a switched group, so they show for every
    // look and Apply only recolours them.
    portrait.body =
        &Piece(engine, root, "Body", s, {{0.f, -0.3f}, {0.64f, 0.4f}, SpriteShape::Rect, 0.16f}, white);
    portrait.head =
        &Piece(engine, root, "Head", s, {{0.f, 0.08f}, {0.44f, 0.44f}, SpriteShape::Circle}, white);
    // The eyes are in neither array, so no look hides or tints them and they keep kEyes.
    GameObject& eyes = Group(engine, root, "Eyes");
    Piece(engine, eyes, "EyeL", s, {{-0.08f, 0.08f}, {0.06f, 0.07f}, SpriteShape::Circle}, kEyes);
    Piece(engine, eyes, "EyeR", s, {{0.08f, 0.08f}, {0.06f, 0.07f}, SpriteShape::Circle}, kEyes);
    // In front.
    GameObject& bun = *portrait.headwear[static_cast<int>(H::HairBun)];
    Piece(engine, bun, "Hair", s, {{0.f, 0.24f}, {0.44f, 0.14f}, SpriteShape::Rect, 0.07f}, white);
    Piece(engine, at(portrait.headwear, H::Headband, "Headband"), "Band", s,
          {{0.f, 0.19f}, {0.46f, 0.07f}, SpriteShape::Rect, 0.02f}, white);
    GameObject& hat = at(portrait.headwear, H::WideHat, "WideHat");
    Piece(engine, hat, "Brim", s, {{0.f, 0.24f}, {0.7f, 0.07f}, SpriteShape::Rect, 0.035f}, white);
    Piece(engine, hat, "Crown", s, {{0.f, 0.32f}, {0.34f, 0.16f}, SpriteShape::Rect, 0.05f}, white);
    GameObject& cap = at(portrait.headwear, H::Cap, "Cap");
    Piece(engine, cap, "Top", s, {{0.f, 0.27f}, {0.44f, 0.14f}, SpriteShape::Rect, 0.07f}, white);
    Piece(engine, cap, "Peak", s, {{0.17f, 0.22f}, {0.26f, 0.05f}, SpriteShape::Rect, 0.025f}, white);
    Piece(engine, at(portrait.headwear, H::Visor, "Visor"), "Visor", s,
          {{0.f, 0.09f}, {0.4f, 0.1f}, SpriteShape::Rect, 0.05f}, white);
    GameObject& crown = at(portrait.headwear, H::Crown, "Crown");
    Piece(engine, crown, "Band", s, {{0.f, 0.26f}, {0.3f, 0.07f}, SpriteShape::Rect}, white);
    // Three points at x = -0.1, 0 and 0.1, each 0.1 wide, so they stand side by side across the
    // 0.3 wide band.
    for (int i = -1; i <= 1; ++i)
        Piece(engine, crown, "Point", s, {{0.1f * i, 0.33f}, {0.1f, 0.12f}, SpriteShape::Diamond}, white);
    Piece(engine, at(portrait.props, P::Scarf, "Scarf"), "Scarf", s,
          {{0.f, -0.14f}, {0.44f, 0.08f}, SpriteShape::Rect, 0.04f}, white);
    GameObject& sword = at(portrait.props, P::Sword, "Sword");
    Piece(engine, sword, "Blade", s, {{0.34f, -0.06f}, {0.05f, 0.5f}, SpriteShape::Rect, 0.02f}, white);
    // Keeps its own brown: Apply skips the child named "Guard" when it tints a prop, so the name
    // matters here.
    Piece(engine, sword, "Guard", s, {{0.34f, -0.26f}, {0.16f, 0.04f}, SpriteShape::Rect},
          glm::vec4(0.4f, 0.3f, 0.2f, 1.f));
    GameObject& gun = at(portrait.props, P::Gun, "Gun");
    Piece(engine, gun, "Barrel", s, {{0.3f, -0.3f}, {0.26f, 0.07f}, SpriteShape::Rect, 0.02f}, white);
    // Dresses the portrait at once, so it does not show all its groups in white until the first
    // LateUpdate.
    portrait.Apply();
    return portrait;
}

// Without followsSelection, the look stays what Create or the source image gave it.
void CharacterPortrait::Start() {
    if (!followsSelection)
        return;
    look = PlayerSelectionPrefs::GetSelectedPlayer();
    // The listener only stores the new number; the next LateUpdate sees the difference and
    // repaints.
    PlayerSelectionPrefs::OnSelectedPlayerChanged.AddListener(
        *this, [this] { look = PlayerSelectionPrefs::GetSelectedPlayer(); });
}

void CharacterPortrait::LateUpdate() {
    if (UiImage* image = source.get()) {
        const std::string& name = image->sprite;
        constexpr std::string_view kPrefix = "Character";
        int parsed = 0;
        // The strict size comparison demands at least one character after the prefix before
        // anything is parsed.
        if (name.size() > kPrefix.size() && name.compare(0, kPrefix.size(), kPrefix) == 0) {
            auto [end, ec] = std::from_chars(name.data() + kPrefix.size(), name.data() + name.size(), parsed);
            // The number must reach the end of the name: "Character12" gives 12, while
            // "Character12b" stops at the b and leaves the look as it was. A number too large for
            // int is refused through `ec`.
            if (ec == std::errc() && end == name.data() + name.size())
                look = parsed;
        }
    }
    // Repaints only on a change, since Apply walks every group and its children.
    if (look != m_applied)
        Apply();
}

void CharacterPortrait::Apply() {
    const CharacterLook& l = CharacterLook::ForIndex(look);
    m_applied = look;
    if (UiImage* b = body.get())
        b->color = l.body;
    if (UiImage* h = head.get())
        h->color = l.skin;
    // A slot that Create left unfilled is null and is skipped. Only direct children are tinted, so
    // a shape nested deeper would keep its creation colour.
    auto dress = [](GameObject* group, bool shown, glm::vec4 color) {
        if (!group)
            return;
        group->SetActive(shown);
        for (Transform* child : group->transform().children())
            if (auto* image = child->gameObject().GetComponent<UiImage>();
                image && child->gameObject().name() != "Guard")
                image->color = color;
    };
    // At most one index equals the look's headwear; a value with no group in the array hides them
    // all.
    for (int i = 0; i < static_cast<int>(headwear.size()); ++i)
        dress(headwear[i].get(), i == static_cast<int>(l.headwear), l.headwearColor);
    for (int i = 0; i < static_cast<int>(props.size()); ++i)
        dress(props[i].get(), i == static_cast<int>(l.prop), l.propColor);
    // The visor is tinted glass over the eyes, darker than its frame colour.
    if (GameObject* visor = headwear[static_cast<int>(Headwear::Visor)].get())
        for (Transform* child : visor->transform().children())
            if (auto* image = child->gameObject().GetComponent<UiImage>())
                image->color = glm::vec4(glm::vec3(l.headwearColor) * 0.55f, 0.92f);
}

} // namespace qs
