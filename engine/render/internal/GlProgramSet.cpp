/*
 * Compiles the renderer's shaders, eight programs up front and the two fogged mesh variants when
 * first asked for, and lets go of them all together. Building and Destroy need a current GL
 * context, while Forget serves one already lost. The outcome of the fog build is kept in
 * fogPrograms between calls.
 */
#include "engine/render/internal/GlProgramSet.h"

#include "engine/core/Log.h"
#include "engine/render/internal/GlesShaders.h"

namespace qs {

bool GlProgramSet::Build() {
    using namespace GlesShaders;
    // Each define comes before the source that tests it, and goes to both stages so their outputs
    // and inputs match. The first failure ends the chain, leaving the later programs unbuilt.
    return mesh.Build(desktop, "mesh", {kMeshVertex}, {kMeshFragment}) &&
           patterned.Build(desktop, "patterned mesh", {kPatternDefine, kMeshVertex},
                           {kPatternDefine, kMeshFragment}) &&
           shadow.Build(desktop, "shadow", {kShadowVertex}, {kFlatColorFragment}) &&
           effect.Build(desktop, "effect", {kEffectVertex}, {kShapes, kEffectFragment}) &&
           ui.Build(desktop, "ui", {kUiVertex}, {kShapes, kUiFragment}) &&
           uiFill.Build(desktop, "ui fill", {kUiVertex}, {kFlatColorFragment}) &&
           text.Build(desktop, "text", {kTextVertex}, {kTextFragment}) &&
           area.Build(desktop, "area", {kAreaVertex}, {kAreaFragment});
}

bool GlProgramSet::BuildFog() {
    if (fogPrograms == 0) {
        using namespace GlesShaders;
        bool built =
            foggedMesh.Build(desktop, "fogged mesh", {kFogDefine, kMeshVertex}, {kFogDefine, kMeshFragment}) &&
            foggedPatterned.Build(desktop, "fogged patterned mesh", {kFogDefine, kPatternDefine, kMeshVertex},
                                  {kFogDefine, kPatternDefine, kMeshFragment});
        // Either result is nonzero, so later calls skip this block.
        fogPrograms = built ? 1 : -1;
        if (!built) {
            Log::Error("render: the fog shaders did not build; meshes are drawn without fog");
        }
    }
    return fogPrograms > 0;
}

void GlProgramSet::Destroy() {
    for (GlProgram* program :
         {&mesh, &patterned, &foggedMesh, &foggedPatterned, &shadow, &effect, &ui, &uiFill, &text, &area}) {
        program->Destroy();
    }
}

void GlProgramSet::Forget() {
    for (GlProgram* program :
         {&mesh, &patterned, &foggedMesh, &foggedPatterned, &shadow, &effect, &ui, &uiFill, &text, &area}) {
        program->Forget();
    }
    // Left at 1, BuildFog would vouch for programs that went with the old context.
    fogPrograms = 0;
}

} // namespace qs
