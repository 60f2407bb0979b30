/*
 * Edits the vertex, normal and index arrays of a MeshData. The usual order is SetVertices,
 * SetTriangles, then RecalculateNormals, because triangles are checked against the current
 * vertices and normals are derived from both. Edits that alter the drawn data end in MarkChanged.
 */
#include "engine/view/Mesh.h"

#include "engine/core/Log.h"

#include <glm/geometric.hpp>

namespace qs {

MeshPtr Mesh::Create(std::string name) {
    return std::make_shared<MeshData>();
}

void Mesh::Clear(MeshData& mesh) {
    mesh.positions.clear();
    mesh.normals.clear();
    mesh.indices.clear();
    mesh.MarkChanged();
}

void Mesh::Reserve(MeshData& mesh, size_t vertices, size_t indices) {
    mesh.positions.reserve(vertices);
    mesh.normals.reserve(vertices);
    mesh.indices.reserve(indices);
}

void Mesh::SetVertices(MeshData& mesh, const std::vector<glm::vec3>& vertices) {
    mesh.positions = vertices;
    // The renderer needs one normal per vertex; new vertices face up until normals are recalculated.
    mesh.normals.resize(vertices.size(), glm::vec3(0.f, 1.f, 0.f));
    mesh.MarkChanged();
}

bool Mesh::SetTriangles(MeshData& mesh, const std::vector<int>& triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Error("mesh: {} triangle indices is not a multiple of 3; triangles left unchanged",
                   triangles.size());
        return false;
    }
    // All indices are checked before any is stored, so a bad one late in the list cannot leave the
    // mesh half updated.
    for (int index : triangles) {
        if (index < 0 || static_cast<size_t>(index) >= mesh.positions.size()) {
            Log::Error("mesh: triangle index {} out of range for {} vertices; triangles left unchanged",
                       index, mesh.positions.size());
            return false;
        }
    }
    mesh.indices.assign(triangles.begin(), triangles.end());
    mesh.MarkChanged();
    return true;
}

void Mesh::RecalculateNormals(MeshData& mesh) {
    mesh.normals.assign(mesh.positions.size(), glm::vec3(0.f));
    // Written as t + 2 < size because size - 2 would wrap round on an empty mesh.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        // SetVertices leaves the triangles alone, so after a shorter vertex list old indices may
        // point past the end.
        if (a >= mesh.positions.size() || b >= mesh.positions.size() || c >= mesh.positions.size())
            continue;
        // The unnormalised cross product weights each face by its area.
        glm::vec3 n =
            glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        mesh.normals[a] += n;
        mesh.normals[b] += n;
        mesh.normals[c] += n;
    }
    for (glm::vec3& n : mesh.normals) {
        float length = glm::length(n);
        // A vertex without a triangle, or with only zero-area ones, has a sum near zero; dividing
        // by it would give invalid numbers.
        n = length > 1e-12f ? n / length : glm::vec3(0.f, 1.f, 0.f);
    }
    mesh.MarkChanged();
}

} // namespace qs
