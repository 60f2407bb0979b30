/*
 * Fills a vertex array's two buffers and describes their float attributes. Make comes first, then
 * VertexAttribute while its bindings still stand, then Upload whenever the data changes, which
 * leaves the vertex array bound for drawing.
 */
#include "engine/render/internal/DynamicBuffer.h"

#include <algorithm>

namespace qs {

void VertexAttribute(GLuint index, GLint size, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

void DynamicBuffer::Make() {
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
}

void DynamicBuffer::Upload(const void* vertices, size_t vertexBytes, const void* indices, size_t indexBytes) {
    // The index buffer binding belongs to the bound vertex array, so this comes first; otherwise
    // the bind below would change another one's.
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    if (vertexBytes > m_vboBytes) {
        // At least doubling keeps reallocations rare: with 1000 bytes held, 1100 asks for 2000,
        // while 5000 asks for 5000.
        m_vboBytes = std::max(vertexBytes, m_vboBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    if (indexBytes > m_iboBytes) {
        m_iboBytes = std::max(indexBytes, m_iboBytes * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_iboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices);
}

void DynamicBuffer::Destroy() {
    glDeleteVertexArrays(1, &m_vao);
    glDeleteBuffers(1, &m_vbo);
    glDeleteBuffers(1, &m_ibo);
}

} // namespace qs
