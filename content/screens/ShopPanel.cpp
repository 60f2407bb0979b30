/*
 * Builds the character shop: a card with a grid of character buttons and, below it, the price bar
 * and buy button for the next character. The code here creates and wires widgets but attaches no
 * click handler; PlayerSelection, added to the panel, receives one PlayerData per character and
 * then the price widgets. The lock veil and the tick are not handed to PlayerSelection: a
 * SpriteMark ties each to a sprite name on the button's face, so that name is the state they
 * share. The caller gets back the close button and the shop component.
 */
#include "content/CharacterLooks.h"
#include "content/screens/MenuPanels.h"
#include "content/screens/MetaLook.h"
#include "game/meta/CharacterPortrait.h"
#include "game/meta/PlayerSelection.h"
#include "game/meta/SpriteMark.h"

namespace qs {

using namespace MetaLook;

namespace {

// Where this file's boxes sit: each hangs from an anchor point of its parent (the safe area's top,
// bottom or centre, or a card's) at an offset to its centre, in canvas units (docs/look.md).
constexpr UiPlace kPortrait{UiAnchor::Top, {0.f, -105.f}, {190.f, 190.f}};
// The ring spans -2 to 50 in height and the padlock's body -27 to 23. The body is created after
// the ring and covers its lower part, so only the arch shows. Moving one box without the other
// breaks the picture.
constexpr UiPlace kShackle{UiAnchor::Centre, {62.f, 24.f}, {44.f, 52.f}};
constexpr UiPlace kPadlock{UiAnchor::Centre, {62.f, -2.f}, {64.f, 50.f}};
// The plate reaches from 8 to 108 above the button's bottom edge and must hold both texts: the
// value takes 11 to 61 and the speciality's name 61 to 99, so they meet without overlapping.
constexpr UiPlace kSpecialityPlate{UiAnchor::Bottom, {0.f, 58.f}, {196.f, 100.f}};
constexpr UiPlace kSpeciality{UiAnchor::Bottom, {0.f, 80.f}, {190.f, 38.f}};
constexpr UiPlace kSpecialityValue{UiAnchor::Bottom, {0.f, 36.f}, {190.f, 50.f}};
constexpr UiPlace kSelectedTick{UiAnchor::TopRight, {-32.f, -32.f}, {64.f, 64.f}};
constexpr UiPlace kPriceObject{UiAnchor::Bottom, {0.f, 260.f}, {860.f, 380.f}};
constexpr UiPlace kNextLabel{UiAnchor::Top, {0.f, -30.f}, {820.f, 60.f}};
constexpr UiPlace kBarBack{UiAnchor::Top, {0.f, -115.f}, {800.f, 70.f}};
constexpr UiPlace kBuyButton{UiAnchor::Bottom, {0.f, 90.f}, {640.f, 160.f}};
// Measured from the button's left edge, the word takes 65 to 315, the 64-unit coin centred at 362
// takes 330 to 394, and the price takes 410 to 580. Widening one of them means moving the others.
constexpr UiPlace kBuyText{UiAnchor::Left, {190.f, 0.f}, {250.f, 120.f}};
constexpr UiPlace kPriceText{UiAnchor::Left, {495.f, 0.f}, {170.f, 120.f}};

// One row of kOffers, whose index is also the number given to the character's portrait, so
// reordering rows pairs names and prices with other portraits. The table is sized by
// kPlayableCount: a row too many does not compile, while a missing one is zero-filled and has a
// null name.
struct Offer {
    const char* name;
    int price;
    PlayerSpeciality speciality;
    int value;
};

// Prices rise with each character; the specialities are shown, not played.
constexpr Offer kOffers[CharacterLooks::kPlayableCount] = {
    {"Shade", 0, PlayerSpeciality::Health, 5},     {"Viper", 500, PlayerSpeciality::Speed, 10},
    {"Ember", 1000, PlayerSpeciality::Health, 15}, {"Frost", 2000, PlayerSpeciality::Speed, 20},
    {"Jade", 3000, PlayerSpeciality::Health, 25},  {"Onyx", 5000, PlayerSpeciality::Speed, 30},
    {"Dune", 8000, PlayerSpeciality::Health, 35},  {"Nova", 12000, PlayerSpeciality::Speed, 40},
};

// PlayerSelection gets these looks as its buttonSprites and the SpriteMarks below get the same
// names, so both sides take them from here; a name typed separately could stop matching.
const ButtonSprites kLooks{{"Lock", {0.42f, 0.45f, 0.52f, 1.f}},
                           {"Unlock", {0.86f, 0.9f, 1.f, 1.f}},
                           {"Selected", {1.f, 0.8f, 0.25f, 1.f}}};

} // namespace

ShopPanelParts BuildShopPanel(Engine& engine, GameObject& panel, GameObject* notEnoughCoinsPanel) {
    ShopPanelParts parts;
    auto& card = Card(engine, screens::SafeArea(engine, panel), "ShopCard", {980.f, 1400.f}, {0.f, -40.f});
    GameObject& c = card.gameObject();
    Ribbon(engine, c, "ShopRibbon", "CHARACTERS", kBlue);
    parts.closeButton = &CloseButton(engine, c);

    // Added before the grid because the loop fills its playerData; the price widgets are assigned
    // at the end, once they exist.
    auto& shop = panel.AddComponent<PlayerSelection>();
    shop.buttonSprites = kLooks;
    shop.NotEnoughCoinPanel = notEnoughCoinsPanel;
    constexpr float kCell = 220.f;
    for (int i = 0; i < CharacterLooks::kPlayableCount; ++i) {
        const Offer& offer = kOffers[i];
        // Four to a row, centred on the card: columns fall at -345, -115, 115 and 345, leaving 10
        // units between cells. Character 5 is column 1, row 1, so its centre is at -115, -660 from
        // the card's top centre. A third row would run into the price area, which begins 950 units
        // below the top.
        int col = i % 4, row = i / 4;
        glm::vec2 centre{(col - 1.5f) * (kCell + 10.f), -330.f - row * 330.f};
        auto& button =
            UiFactory::Button(engine, c, "Character" + std::to_string(i),
                              UiRect::At({0.5f, 1.f}, centre, {kCell, 310.f}), kLooks.Unlock.color);
        button.disabledColor = glm::vec4(1.f); // the Lock look speaks for itself
        UiImage& face = *button.image();
        face.cornerRadius = 36.f;
        face.outlineWidth = 6.f;
        face.outlineColor = glm::vec4(1.f, 1.f, 1.f, 0.9f);
        CharacterPortrait::Create(engine, button.gameObject(), "Portrait", kPortrait, 180.f, i);
        // Locked: a veil and a padlock. Selected: a tick in the corner.
        auto& veil = UiFactory::Image(engine, button.gameObject(), "LockVeil", UiRect::Stretch(),
                                      glm::vec4(0.1f, 0.12f, 0.18f, 0.55f));
        veil.cornerRadius = 36.f;
        // The veil covers the whole button, so it must not take the pointer from it; the other
        // decorations on the button are set the same way.
        veil.raycastTarget = false;
        auto& shackle =
            UiFactory::Image(engine, veil.gameObject(), "Shackle", kShackle, kWhite, SpriteShape::Ring);
        shackle.raycastTarget = false;
        auto& body = UiFactory::Image(engine, veil.gameObject(), "Padlock", kPadlock, kGold);
        body.cornerRadius = 10.f;
        body.raycastTarget = false;
        // The speciality sits on a light plate over the veil, so a locked character's bonus reads too.
        auto& plate = UiFactory::Image(engine, button.gameObject(), "SpecialityPlate", kSpecialityPlate,
                                       glm::vec4(kCard.r, kCard.g, kCard.b, 0.94f));
        plate.cornerRadius = 26.f;
        plate.raycastTarget = false;
        Text& speciality =
            UiFactory::Label(engine, button.gameObject(), "Speciality", kSpeciality, "", 34.f, kInk);
        Text& value = UiFactory::Label(engine, button.gameObject(), "SpecialityValue", kSpecialityValue, "",
                                       40.f, offer.speciality == PlayerSpeciality::Health ? kRed : kBlue);
        value.bold = true;
        value.display = true;
        // The mark looks at the face's sprite, not at the saved selection, so the veil follows
        // whatever look the button is given.
        auto& lockMark = button.gameObject().AddComponent<SpriteMark>();
        lockMark.source = &face;
        lockMark.sprite = kLooks.Lock.name;
        lockMark.mark = &veil.gameObject();
        auto& tick = UiFactory::Image(engine, button.gameObject(), "SelectedTick", kSelectedTick, kGreen,
                                      SpriteShape::Circle);
        tick.outlineWidth = 5.f;
        tick.outlineColor = kWhite;
        tick.raycastTarget = false;
        UiFactory::Label(engine, tick.gameObject(), "Tick", UiRect::Stretch(), "OK", 26.f, kWhite).bold =
            true;
        auto& tickMark = button.gameObject().AddComponent<SpriteMark>();
        tickMark.source = &face;
        tickMark.sprite = kLooks.Selected.name;
        tickMark.mark = &tick.gameObject();

        PlayerData data;
        data.Name = offer.name;
        data.button = &button;
        data.playerSpeciality = offer.speciality;
        data.SpacialityValue = offer.value;
        data.SpacialityText = &speciality;
        data.SpacialityValueText = &value;
        data.price = offer.price;
        // Pushed in loop order, so an entry's index in playerData equals its index in kOffers and
        // its portrait number.
        shop.playerData.push_back(data);
    }

    // The way to the next character: the balance against its price, and the buy button.
    auto& price = UiFactory::Group(engine, c, "PriceObject", kPriceObject);
    GameObject& p = price.gameObject();
    UiFactory::Label(engine, p, "NextLabel", kNextLabel, "Next character", 44.f, kMuted);
    auto& track = UiFactory::Image(engine, p, "BarBack", kBarBack, glm::vec4(0.86f, 0.84f, 0.8f, 1.f));
    track.cornerRadius = 35.f;
    track.raycastTarget = false;
    auto& fill = UiFactory::Image(engine, track.gameObject(), "BarFillForRemainingPrice",
                                  UiRect::Stretch(6, 6, 6, 6), kGold);
    fill.fillMethod = FillMethod::Horizontal;
    // Once the balance covers the price the bar is full and turns green, however far past it the text goes.
    fill.fullColor = kGreen;
    // The fill is inset by 6 inside the 70-unit track, which leaves it 58 high; 29 is half of that
    // and also the track's radius of 35 less the inset, so the two curves run parallel.
    fill.cornerRadius = 29.f;
    fill.raycastTarget = false;
    Text& remaining = UiFactory::Label(engine, track.gameObject(), "RemainingPriceText", UiRect::Stretch(),
                                       "0/500", 44.f, kInk);
    remaining.bold = true;
    remaining.display = true;
    // The balance has no fixed number of digits, so the text shrinks instead of running out of the
    // bar.
    remaining.shrinkToFit = true;
    // Centred on the track's left end and 20 units taller than the track, so it stands out by 10
    // above and below as a cap to the bar.
    Coin(engine, track.gameObject(), "BarCoin", {0.f, 0.f}, 90.f, {0.f, 0.5f});
    // "UNLOCK", the coin and a price of five digits side by side, inside the button's rounded ends.
    auto& buy = BigButton(engine, p, "BuyButton", kBuyButton, kGreen, "");
    Text& unlock = UiFactory::Label(engine, buy.gameObject(), "BuyText", kBuyText, "UNLOCK", 58.f, kWhite);
    unlock.bold = true;
    unlock.display = true;
    Coin(engine, buy.gameObject(), "BuyCoin", {362.f, 0.f}, 64.f, {0.f, 0.5f});
    Text& priceText =
        UiFactory::Label(engine, buy.gameObject(), "PriceText", kPriceText, "500", 56.f, kWhite);
    priceText.bold = true;
    priceText.display = true;
    priceText.alignment = TextAlignment::Left;
    priceText.shrinkToFit = true;

    // The texts \"0/500\" and \"500\" above are only starting values, equal to the first paid
    // offer; PlayerSelection holds the widgets from here on.
    shop.priceText = &priceText;
    shop.PriceObject = &p;
    shop.BuyBtn = &buy;
    shop.RemainingPriceText = &remaining;
    shop.BarFillForRemainingPrice = &fill;
    parts.shop = &shop;
    return parts;
}

} // namespace qs
