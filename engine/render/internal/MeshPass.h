#pragma once
// The world's meshes: the opaque copies, their planar shadows, the see-through copies and the flat
// areas, each pass drawn instanced from one buffer of per-copy attributes filled once a frame.

#include "engine/render/GlesRenderer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/internal/GlProgramSet.h"
#include "engine/render/internal/GpuMeshCache.h"
#include "engine/render/internal/MeshBatcher.h"
#include "engine/render/internal/Occlusion.h"

#include <glm/mat4x4.hpp>

namespace qs {

class MeshPass {
public:
    explicit MeshPass(GlProgramSet& programs)
        : m_programs(programs), m_plainProgram(&programs.mesh), m_patternedProgram(&programs.patterned) {}

    void Make();
    void Destroy();
    // Drops every buffer without a GL call, for a context that is gone.
    void Forget();
    // Meshes released since the last frame give their buffers back.
    void ReleaseExpired() { m_meshes.ReleaseExpired(); }
    size_t cachedMeshCount() const { return m_meshes.size(); }

    // Batches the frame's meshes (leaving out what `occlusion` hides, when given) and draws the
    // opaque copies and their shadows; `pixelsPerUnit` picks how finely round parts are drawn.
    void DrawOpaque(const RenderFrame& frame, const glm::mat4& viewProj, float pixelsPerUnit,
                    const Occlusion* occlusion, RenderStats& stats);
    // The see-through copies of the frame DrawOpaque batched, blending as set by the caller.
    void DrawTranslucent(RenderStats& stats);
    void DrawAreas(const CameraData& camera, const glm::mat4& viewProj, RenderStats& stats);

private:
    void BatchMeshes(const RenderFrame& frame, bool shadows, float pixelsPerUnit, const Occlusion* occlusion,
                     RenderStats& stats);
    // The shadow program for the shadow pass, else the mesh programs, plain or patterned per batch.
    void DrawBatches(const std::vector<MeshBatch>& batches, bool shadowPass, RenderStats& stats,
                     GlProgram* only = nullptr);
    void SetMeshUniforms(GlProgram& program, const RenderFrame& frame, const glm::mat4& viewProj);

    GlProgramSet& m_programs;
    // The mesh programs of this frame, with fog or without.
    GlProgram* m_plainProgram;
    GlProgram* m_patternedProgram;
    GpuMeshCache m_meshes;
    MeshBatcher m_batcher;
    GLuint m_instanceVbo = 0;
    size_t m_instanceBytes = 0;
};

} // namespace qs
