#include "content/PlaceLook.h"

namespace qs {

namespace {

constexpr glm::vec4 Rgb(int r, int g, int b, float a = 1.f) {
    return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f, static_cast<float>(b) / 255.f, a};
}

} // namespace

const std::vector<PlaceLook>& Places() {
    // Floors sit in the middle of the luminance range so that the cones' warm tints, the player's
    // ring and the dark guards read on every one; wall tops are lighter than the floor around them
    // and their sides darker, so a wall reads as standing up even from straight above. No floor is
    // red or orange: that family belongs to danger.
    static const std::vector<PlaceLook> places = {
        {"courtyard",
         {Rgb(196, 184, 158), MeshPattern::Tiles, Rgb(160, 148, 126), 1.f},
         Rgb(122, 168, 96),
         Rgb(58, 96, 52),
         Rgb(226, 218, 196),
         {Rgb(76, 118, 64), MeshPattern::DiagonalStripes, Rgb(88, 132, 72), 0.25f}},
        {"warehouse",
         {Rgb(160, 164, 166), MeshPattern::Concrete, Rgb(118, 122, 126), 1.f / 3.f},
         Rgb(214, 170, 92),
         Rgb(120, 84, 44),
         Rgb(236, 196, 60),
         {Rgb(54, 58, 64), MeshPattern::Concrete, Rgb(40, 44, 50), 0.2f}},
        {"cloister",
         {Rgb(214, 206, 190), MeshPattern::Checker, Rgb(172, 174, 180), 2.f / 3.f},
         Rgb(238, 232, 220),
         Rgb(146, 132, 118),
         Rgb(120, 108, 98),
         {Rgb(98, 92, 86), MeshPattern::Tiles, Rgb(76, 70, 66), 0.5f}},
        {"halls",
         {Rgb(176, 132, 88), MeshPattern::Planks, Rgb(120, 84, 52), 0.5f},
         Rgb(232, 222, 204),
         Rgb(134, 118, 102),
         Rgb(92, 64, 42),
         {Rgb(62, 46, 36), MeshPattern::Planks, Rgb(46, 34, 26), 0.25f}},
        {"embassy",
         {Rgb(58, 104, 120), MeshPattern::Carpet, Rgb(184, 162, 104), 2.f / 3.f},
         Rgb(236, 226, 198),
         Rgb(150, 128, 92),
         Rgb(198, 164, 84),
         {Rgb(30, 38, 62), MeshPattern::Tiles, Rgb(24, 30, 50), 0.25f}},
        {"fortress",
         {Rgb(124, 134, 146), MeshPattern::Plates, Rgb(78, 86, 98), 0.5f},
         Rgb(176, 186, 196),
         Rgb(70, 78, 90),
         Rgb(52, 58, 68),
         {Rgb(30, 58, 84), MeshPattern::DiagonalStripes, Rgb(36, 68, 96), 0.2f}},
    };
    return places;
}

const PlaceLook* FindPlace(const std::string& name) {
    for (const PlaceLook& place : Places())
        if (name == place.name)
            return &place;
    return nullptr;
}

const PlaceLook& PlaceOf(const std::string& name) {
    static const PlaceLook plain = {
        "",
        {{0.56f, 0.66f, 0.52f, 1.f}, MeshPattern::None, {1.f, 1.f, 1.f, 1.f}, 1.f, Shading::Lit},
        {0.93f, 0.89f, 0.80f, 1.f},
        {0.6f, 0.57f, 0.5f, 1.f},
        {0.8f, 0.78f, 0.7f, 1.f},
        {{0.16f, 0.2f, 0.26f, 1.f}, MeshPattern::None, {1.f, 1.f, 1.f, 1.f}, 1.f},
    };
    const PlaceLook* place = FindPlace(name);
    return place ? *place : plain;
}

std::string PlaceNames() {
    std::string names;
    for (const PlaceLook& place : Places())
        names += std::string(names.empty() ? "" : ", ") + place.name;
    return names;
}

} // namespace qs
