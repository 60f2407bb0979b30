#pragma once
// Mesh builders for characters, props and walls put together from simple shapes.
// Every closed shape is centred on the origin, with smooth normals on curved faces
// and flat normals on flat ones.

#include "engine/render/MeshData.h"

#include <glm/vec2.hpp>

#include <vector>

namespace qs::Primitives {

// 24 vertices, 12 triangles.
MeshPtr Box(glm::vec3 size = glm::vec3(1.f));
// 2 + segments * (rings - 1) vertices. [Limit: segments >= 3, rings >= 2]
MeshPtr Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Total height includes both caps, along y. 2 + segments * 2 * capRings vertices.
// [Limit: segments >= 3, capRings >= 1, height >= 2 * radius]
MeshPtr Capsule(float radius = 0.5f, float height = 2.f, int segments = 24, int capRings = 8);
// Along y. 4 * segments + 2 vertices. [Limit: segments >= 3]
MeshPtr Cylinder(float radius = 0.5f, float height = 1.f, int segments = 24);
// Base at y = -height / 2, tip at +height / 2. 3 * segments + 1 vertices. [Limit: segments >= 3]
MeshPtr Cone(float radius = 0.5f, float height = 1.f, int segments = 24);
// An octahedron stretched along y, with flat facets. 24 vertices.
MeshPtr Gem(float radius = 0.5f, float height = 1.f);
// A flat grid on the xz plane facing +y. (subdivisions + 1)^2 vertices. [Limit: subdivisions >= 1]
MeshPtr Plane(glm::vec2 size = glm::vec2(1.f), int subdivisions = 1);
// A flat quad on the xy plane facing -z, towards a camera with identity rotation.
MeshPtr Quad(glm::vec2 size = glm::vec2(1.f));
// A triangle fan on the xz plane facing +y: the origin and the rim points (x, z), in order.
// Fills an existing mesh so a vision cone can be rebuilt every frame without allocating.
void FillFan(MeshData& mesh, const std::vector<glm::vec2>& rim);
// A circular sector on the xz plane around +z. [Limit: segments >= 1]
MeshPtr Sector(float radius, float angleDegrees, int segments = 30);

} // namespace qs::Primitives
