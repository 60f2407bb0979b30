#include "engine/view/CharacterLook.h"

#include <array>

namespace qs {

namespace {

using C = glm::vec4;

const std::array<CharacterLook, CharacterLook::kGuard + 1> kLooks = {{
    // Blue sneak with a yellow pack.
    {C(0.16f, 0.52f, 1.f, 1.f), C(0.98f, 0.8f, 0.66f, 1.f), C(0.1f, 0.2f, 0.45f, 1.f), Headwear::None, C(1.f),
     CarriedProp::Backpack, C(1.f, 0.78f, 0.2f, 1.f), false},
    // Charcoal ninja: cyan headband and a sword across the back (no red: red is the guards').
    {C(0.2f, 0.21f, 0.26f, 1.f), C(0.95f, 0.76f, 0.6f, 1.f), C(0.12f, 0.12f, 0.16f, 1.f), Headwear::Headband,
     C(0.2f, 0.85f, 1.f, 1.f), CarriedProp::Sword, C(0.85f, 0.88f, 0.92f, 1.f), false},
    // Forest ranger: wide brown hat, green coat, brown pack.
    {C(0.25f, 0.66f, 0.32f, 1.f), C(0.93f, 0.74f, 0.58f, 1.f), C(0.36f, 0.26f, 0.16f, 1.f), Headwear::WideHat,
     C(0.55f, 0.36f, 0.2f, 1.f), CarriedProp::Backpack, C(0.48f, 0.3f, 0.16f, 1.f), false},
    // Violet rogue: deep hood and a cape.
    {C(0.55f, 0.3f, 0.85f, 1.f), C(0.9f, 0.72f, 0.6f, 1.f), C(0.25f, 0.14f, 0.4f, 1.f), Headwear::Hood,
     C(0.4f, 0.2f, 0.66f, 1.f), CarriedProp::Cape, C(0.32f, 0.15f, 0.52f, 1.f), false},
    // Orange runner: white cap with a visor and a white scarf.
    {C(1.f, 0.55f, 0.15f, 1.f), C(0.76f, 0.55f, 0.4f, 1.f), C(0.2f, 0.22f, 0.3f, 1.f), Headwear::Cap,
     C(0.97f, 0.97f, 0.97f, 1.f), CarriedProp::Scarf, C(0.97f, 0.97f, 0.97f, 1.f), false},
    // Orchid agent: dark hair in a bun, teal scarf.
    {C(1.f, 0.5f, 0.85f, 1.f), C(0.98f, 0.82f, 0.7f, 1.f), C(0.3f, 0.18f, 0.32f, 1.f), Headwear::HairBun,
     C(0.22f, 0.13f, 0.1f, 1.f), CarriedProp::Scarf, C(0.2f, 0.85f, 0.8f, 1.f), false},
    // Teal android: glowing visor and antenna, no pack.
    {C(0.15f, 0.75f, 0.78f, 1.f), C(0.8f, 0.84f, 0.9f, 1.f), C(0.2f, 0.3f, 0.36f, 1.f), Headwear::Visor,
     C(0.6f, 1.f, 1.f, 1.f), CarriedProp::None, C(1.f), false},
    // Golden legend: crown and a royal blue cape.
    {C(1.f, 0.8f, 0.2f, 1.f), C(0.96f, 0.78f, 0.62f, 1.f), C(0.55f, 0.35f, 0.08f, 1.f), Headwear::Crown,
     C(1.f, 0.9f, 0.35f, 1.f), CarriedProp::Cape, C(0.2f, 0.35f, 0.9f, 1.f), false},
    // Guard: red uniform, dark cap, gun held forward.
    {C(0.86f, 0.26f, 0.3f, 1.f), C(0.98f, 0.8f, 0.66f, 1.f), C(0.22f, 0.2f, 0.26f, 1.f), Headwear::Cap,
     C(0.2f, 0.2f, 0.26f, 1.f), CarriedProp::Gun, C(0.18f, 0.18f, 0.22f, 1.f), true},
}};

} // namespace

const CharacterLook& CharacterLook::ForIndex(int index) {
    return kLooks[IsValid(index) ? index : 0];
}

} // namespace qs
