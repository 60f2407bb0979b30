#pragma once
// Triangle mesh data shared between the content that builds it and the renderer that uploads it.

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace qs {

struct MeshData;
using MeshPtr = std::shared_ptr<MeshData>;

struct MeshData {
    std::vector<glm::vec3> positions;
    // One unit normal per position.
    std::vector<glm::vec3> normals;
    // Three indices per triangle; front faces wind counter-clockwise seen from outside.
    std::vector<uint32_t> indices;
    // Bumped by MarkChanged so the renderer re-uploads the buffers only after an edit.
    uint64_t version = 0;

    // Round shapes go around their axis in `segments` steps at `roundRadius` (local units). `coarser`
    // holds the same shape in fewer steps, finest first, which the renderer draws instead where the
    // shape is too small on screen for the difference to show. They stand for the mesh as it was at
    // `coarserVersion`: once the mesh is edited, it is drawn as it is.
    int segments = 0;
    float roundRadius = 0.f;
    std::vector<MeshPtr> coarser;
    uint64_t coarserVersion = 0;

    // A sphere around the points (in the mesh's units), which the renderer keeps to tell what cannot
    // be seen; it stands for the mesh as it was at `boundsVersion`.
    mutable glm::vec3 boundsCenter{0.f};
    mutable float boundsRadius = 0.f;
    mutable uint64_t boundsVersion = UINT64_MAX;

    void MarkChanged() { ++version; }
    size_t triangleCount() const { return indices.size() / 3; }
};

} // namespace qs
