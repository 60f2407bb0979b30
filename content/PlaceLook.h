#pragma once
// The places the levels are set in, a chapter each: how the floor, the walls, the arena's edge and
// the backdrop beyond it look there. Colours and sizes are written down in docs/look.md.

#include "engine/render/RenderFrame.h"

#include <string>
#include <vector>

namespace qs {

// A surface: its colour, and the pattern the mesh shader draws over it in a second colour.
struct SurfaceLook {
    glm::vec4 color{1.f};
    MeshPattern pattern = MeshPattern::None;
    glm::vec4 patternColor{1.f};
    // Pattern cells per metre.
    float patternScale = 1.f;
    // Floors face straight up under a light that does not move, so they are drawn unlit in the
    // colours given: what the palette says is what the screen shows, and the pixels that cover most
    // of the screen skip the lighting.
    Shading shading = Shading::Unlit;
};

struct PlaceLook {
    const char* name;
    SurfaceLook floor;
    // A wall's top face, lit from above, and the darker face it shows toward the bottom of the screen.
    glm::vec4 wallTop{1.f};
    glm::vec4 wallSide{1.f};
    // The kerb that rims the arena.
    glm::vec4 edge{1.f};
    // What lies beyond the arena, as far as any screen shape shows.
    SurfaceLook backdrop;
};

// Every place, in the order the chapters come.
const std::vector<PlaceLook>& Places();
// The place of this name, or null.
const PlaceLook* FindPlace(const std::string& name);
// The place a level is set in: its own, or a plain one for a level that names none (a level made
// for a test or tried from the command line): a flat lit green floor and beige walls.
const PlaceLook& PlaceOf(const std::string& name);
// The names, comma-separated, for messages.
std::string PlaceNames();

} // namespace qs
