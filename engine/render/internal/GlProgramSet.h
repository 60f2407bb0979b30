#pragma once
// Every shader program the renderer draws with, built together in the current context so a new
// context (a phone's, after the old one went with its surface) gets each of them again.

#include "engine/render/internal/GlProgram.h"

namespace qs {

struct GlProgramSet {
    GlProgram mesh, patterned, shadow, effect, ui, uiFill, text, area;
    // The mesh programs with fog, built by BuildFog: 0 not yet, 1 built, -1 failed.
    GlProgram foggedMesh, foggedPatterned;
    int fogPrograms = 0;
    // Desktop GL 3.3 rather than GL ES 3.0: the version line the shaders start with.
    bool desktop = false;

    // False, with the failing shader's error line, when one does not build.
    bool Build();
    // True once the fog programs are built; a failure logs one line and is not tried again.
    bool BuildFog();
    void Destroy();
    // Drops every program without a GL call, for a context that is gone.
    void Forget();
};

} // namespace qs
