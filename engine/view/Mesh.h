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
    static void SetVertices(MeshData& mesh, const std::vector<glm::vec3>& vertices);
    static void SetTriangles(MeshData& mesh, const std::vector<int>& triangles);
    // Smooth normals from the triangles (area weighted); flat triangles facing up get (0, 1, 0).
    static void RecalculateNormals(MeshData& mesh);
};

} // namespace qs
