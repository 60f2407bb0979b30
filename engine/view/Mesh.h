#pragma once
// Editing helpers over MeshData in the calling style the game uses.

#include "engine/render/MeshData.h"

#include <string>
#include <vector>

namespace qs {

class Mesh {
public:
    static MeshPtr Create(std::string name = {});
    static void Clear(MeshData& mesh);
    // Room for this many vertices and triangle indices, so a mesh rewritten every frame up to these
    // sizes never reallocates. Changes nothing that is drawn.
    static void Reserve(MeshData& mesh, size_t vertices, size_t indices);
    // Keeps the normals of existing vertices; added vertices face up.
    static void SetVertices(MeshData& mesh, const std::vector<glm::vec3>& vertices);
    // Three vertex indices per triangle. Returns false (with an error line, triangles unchanged) when
    // the count is not a multiple of 3 or an index is outside the vertices.
    static bool SetTriangles(MeshData& mesh, const std::vector<int>& triangles);
    // Smooth normals from the triangles (area weighted); flat triangles facing up get (0, 1, 0).
    static void RecalculateNormals(MeshData& mesh);
};

} // namespace qs
