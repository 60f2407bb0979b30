#pragma once
// How a character model is dressed: colours for its parts, what it wears on its head and
// what it carries. Eight playable looks (0..7) and a guard look share one table.

#include <glm/vec4.hpp>

namespace qs {

enum class Headwear { None, Hood, Headband, WideHat, Cap, HairBun, Visor, Crown };
enum class CarriedProp { None, Backpack, Sword, Cape, Scarf, Gun };

struct CharacterLook {
    glm::vec4 body{0.16f, 0.52f, 1.f, 1.f};
    glm::vec4 skin{0.98f, 0.8f, 0.66f, 1.f};
    // Legs and feet.
    glm::vec4 legs{0.12f, 0.15f, 0.27f, 1.f};
    Headwear headwear = Headwear::None;
    glm::vec4 headwearColor{1.f};
    CarriedProp prop = CarriedProp::None;
    glm::vec4 propColor{1.f};
    // Arms held forward, as when aiming.
    bool aims = false;

    static constexpr int kPlayableCount = 8;
    static constexpr int kGuard = 8;
    // Looks 0..7 and the guard (8); false for any other index.
    static bool IsValid(int index) { return index >= 0 && index <= kGuard; }
    // The look for `index`; look 0 for an index outside the table.
    static const CharacterLook& ForIndex(int index);
};

} // namespace qs
