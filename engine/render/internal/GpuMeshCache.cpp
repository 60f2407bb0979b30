/*
 * Turns meshes in memory into vertex array objects with a vertex and an index buffer, kept in a
 * map by the mesh's address. Prepare hands back the stored entry while its owner and version still
 * match, and otherwise rewrites its buffers; ReleaseExpired deletes the entries whose mesh has
 * died. Entries hold their mesh weakly, so the cache does not keep it alive.
 */
#include "engine/render/internal/GpuMeshCache.h"

#include "engine/render/internal/DynamicBuffer.h"

#include <algorithm>

namespace qs {

namespace {

// Writes data into a buffer that keeps its storage across edits, growing it only when the data no
// longer fits. A mesh edited once is likely edited again, so regrown storage is marked dynamic.
void Fill(GLenum target, size_t& capacity, const void* data, size_t bytes) {
    if (bytes > capacity) {
        GLenum usage = capacity == 0 ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW;
        // Doubling spares a steadily growing mesh a new allocation on each edit: 100 bytes and
        // then 120 give a capacity of 200, while a jump to 500 from there takes exactly 500.
        capacity = capacity == 0 ? bytes : std::max(bytes, capacity * 2);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, usage);
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

void DeleteBuffers(GpuMesh& gpu) {
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vbo);
    glDeleteBuffers(1, &gpu.ibo);
}

} // namespace

const GpuMesh* GpuMeshCache::Prepare(const MeshPtr& data, int& uploads) {
    if (!data || data->indices.empty() || data->normals.size() != data->positions.size()) {
        return nullptr;
    }
    GpuMesh& gpu = m_meshes[data.get()];
    // When neither owner orders before the other they share one control block, which tells a new
    // mesh at a freed one's address apart even if the versions agree.
    if (gpu.vao && gpu.version == data->version && !gpu.owner.owner_before(data) &&
        !data.owner_before(gpu.owner)) {
        return &gpu;
    }
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
        // The vertex array records the index buffer and the attribute layout, so it is bound
        // before them.
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        VertexAttribute(0, 3, 6 * sizeof(float), 0);
        VertexAttribute(1, 3, 6 * sizeof(float), 3 * sizeof(float));
        for (GLuint index = kModelAttribute; index < kInstanceAttributeEnd; ++index) {
            glEnableVertexAttribArray(index);
            glVertexAttribDivisor(index, 1);
        }
    }
    m_vertices.clear();
    for (size_t i = 0; i < data->positions.size(); ++i) {
        const glm::vec3& p = data->positions[i];
        const glm::vec3& n = data->normals[i];
        m_vertices.insert(m_vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    // A mesh edited every frame (a vision cone) keeps its buffers and is written over in place.
    glBindVertexArray(gpu.vao);
    // The array buffer binding is not part of the vertex array, so rewriting an older entry has to
    // bind it again.
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    Fill(GL_ARRAY_BUFFER, gpu.vboBytes, m_vertices.data(), m_vertices.size() * sizeof(float));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    Fill(GL_ELEMENT_ARRAY_BUFFER, gpu.iboBytes, data->indices.data(), data->indices.size() * sizeof(uint32_t));
    gpu.owner = data;
    gpu.version = data->version;
    gpu.count = static_cast<GLsizei>(data->indices.size());
    ++uploads;
    return &gpu;
}

void GpuMeshCache::ReleaseExpired() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (it->second.owner.expired()) {
            DeleteBuffers(it->second);
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            it = m_meshes.erase(it);
        } else {
            ++it;
        }
    }
}

void GpuMeshCache::Destroy() {
    for (auto& [key, gpu] : m_meshes) {
        DeleteBuffers(gpu);
    }
}

} // namespace qs
