#pragma once
// Triangle mesh data shared between the content that builds it and the renderer that uploads it.

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace qs {

struct MeshData {
    std::vector<glm::vec3> positions;
    // One unit normal per position.
    std::vector<glm::vec3> normals;
    // Three indices per triangle; front faces wind counter-clockwise seen from outside.
    std::vector<uint32_t> indices;
    // Bumped by MarkChanged so the renderer re-uploads the buffers only after an edit.
    uint64_t version = 0;

    void MarkChanged() { ++version; }
    size_t triangleCount() const { return indices.size() / 3; }
};

using MeshPtr = std::shared_ptr<MeshData>;

} // namespace qs
