#pragma once
// Sorts a frame's meshes into instanced batches for the opaque, shadow and translucent passes, and
// picks for every copy of a round part how finely it is drawn from its size on screen. No GL here:
// the renderer hands over a function that turns a mesh into its GPU buffers.

#include "engine/render/RenderFrame.h"
#include "engine/render/internal/Occlusion.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qs {

// The renderer's buffers for one mesh.
struct GpuMesh;

// What the mesh shader reads per instance, at attribute locations 2 to 11.
struct MeshInstance {
    glm::mat4 model;
    glm::mat3 normalMatrix;
    glm::vec4 color;
    // Pattern kind, texture offset x and y, pattern scale.
    glm::vec4 pattern{0.f};
    glm::vec4 patternColor{0.f};
};
static_assert(sizeof(MeshInstance) == 37 * sizeof(float), "the instance attributes expect packed floats");

// Copies of one mesh with one shading, drawn with a single call from a run of the instance buffer.
struct MeshBatch {
    const GpuMesh* gpu = nullptr;
    bool lit = false;
    // Some copy carries a pattern, so the batch is drawn with the program that paints it.
    bool patterned = false;
    int first = 0;
    int count = 0;
};

class MeshBatcher {
public:
    // The mesh's GPU buffers, or null when it cannot be drawn.
    using Prepare = std::function<const GpuMesh*(const MeshPtr&)>;

    // Fills the instances and the batches of the three passes; `pixelsPerUnit` is world units to
    // pixels at the camera (0 draws every mesh as built), `shadows` whether the shadow pass is drawn.
    // Copies (and shadows) that `occlusion` says cannot be seen are left out.
    void Build(const RenderFrame& frame, bool shadows, float pixelsPerUnit, const Prepare& prepare,
               const Occlusion* occlusion = nullptr);

    // Copies left out of the last frame's passes because they could not be seen.
    int hidden() const { return m_hidden; }

    const std::vector<MeshInstance>& instances() const { return m_instances; }
    const std::vector<MeshBatch>& opaque() const { return m_opaque; }
    const std::vector<MeshBatch>& shadow() const { return m_shadow; }
    const std::vector<MeshBatch>& translucent() const { return m_translucent; }
    // Flat areas (Shading::Area), drawn after the translucent copies.
    const std::vector<MeshBatch>& areas() const { return m_areas; }

private:
    // The mesh a translucent draw is drawn with: for a flat fan, the same fan in as few triangles as
    // keep its outline within half a pixel; else the mesh itself.
    const MeshPtr& Outline(const DrawMesh& draw, const MeshPtr& mesh, float pixelsPerUnit);
    // Whether `occlusion` hides the draw, `flatten` applied after its model (the shadows' flattening).
    bool Hidden(const Occlusion* occlusion, const DrawMesh& draw, const glm::mat4* flatten);
    int Group(std::vector<MeshBatch>& batches, const MeshPtr& mesh, bool lit, const Prepare& prepare);
    void Place(std::vector<MeshBatch>& batches);
    // The next instance of a placed batch (by index) to fill, or null when the copy is not drawn in
    // that pass (a negative index) or its mesh cannot be drawn.
    MeshInstance* NextSlot(std::vector<MeshBatch>& batches, int batchIndex);

    std::vector<MeshInstance> m_instances;
    // Batches a list of see-through draws in its order, each fan in its simpler outline.
    void BatchSeeThrough(const std::vector<const DrawMesh*>& draws, std::vector<MeshBatch>& batches,
                         float pixelsPerUnit, const Prepare& prepare);

    std::vector<MeshBatch> m_opaque, m_shadow, m_translucent, m_areas;
    std::vector<const DrawMesh*> m_translucentDraws, m_areaDraws;
    // Per entry of frame.meshes, the batch it joins; -1 when it is not drawn in that pass.
    std::vector<int> m_batchOf;
    std::unordered_map<uintptr_t, int> m_batchIndex;

    // A translucent fan's simpler outline, made again when the fan changes.
    struct FanDetail {
        std::weak_ptr<MeshData> source;
        uint64_t version = 0;
        float tolerance = 0.f;
        bool simplified = false;
        MeshPtr drawn;
    };
    std::unordered_map<const MeshData*, FanDetail> m_fans;

    int m_hidden = 0;
};

} // namespace qs
