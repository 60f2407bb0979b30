#pragma once
// A vertex array with its own vertex and index buffers that keep their storage across frames,
// growing only when a frame's data no longer fits: the effects and the glyphs are drawn from one each.

#include <epoxy/gl.h>

#include <cstddef>

namespace qs {

// Points float attribute `index` at `size` floats every `stride` bytes, from `offset`, and enables it.
void VertexAttribute(GLuint index, GLint size, GLsizei stride, size_t offset);

class DynamicBuffer {
public:
    // Makes the names in the current context and leaves them bound, for the caller's attributes.
    void Make();
    void Upload(const void* vertices, size_t vertexBytes, const void* indices, size_t indexBytes);
    void Destroy();
    // Drops the names without a GL call, for a context that is gone.
    void Forget() { *this = {}; }

private:
    GLuint m_vao = 0, m_vbo = 0, m_ibo = 0;
    size_t m_vboBytes = 0, m_iboBytes = 0;
};

} // namespace qs
