#pragma once
// The GPU buffers of every mesh drawn, uploaded on a mesh's first draw and again when it changes,
// and given back once the mesh is released.

#include "engine/render/MeshData.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qs {

// Where the per-copy attributes of MeshInstance start and end: the model matrix's four columns,
// the normal matrix's three, the colour, the pattern and its colour.
constexpr GLuint kModelAttribute = 2;
constexpr GLuint kNormalMatrixAttribute = 6;
constexpr GLuint kColorAttribute = 9;
constexpr GLuint kPatternAttribute = 10;
constexpr GLuint kPatternColorAttribute = 11;
constexpr GLuint kInstanceAttributeEnd = 12;

struct GpuMesh {
    std::weak_ptr<MeshData> owner;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    // Bytes the buffers hold: an edited mesh that still fits is written over in place.
    size_t vboBytes = 0, iboBytes = 0;
};

class GpuMeshCache {
public:
    // The mesh's buffers as of its current version, or null when it cannot be drawn (no indices, or
    // not a normal for every position). `uploads` counts the meshes written this call.
    const GpuMesh* Prepare(const MeshPtr& data, int& uploads);
    // Meshes released since the last call give their buffers back.
    void ReleaseExpired();
    size_t size() const { return m_meshes.size(); }
    void Destroy();
    // Drops the buffers without a GL call, for a context that is gone: meshes upload again when drawn.
    void Forget() { m_meshes.clear(); }

private:
    std::unordered_map<const MeshData*, GpuMesh> m_meshes;
    std::vector<float> m_vertices;
};

} // namespace qs
