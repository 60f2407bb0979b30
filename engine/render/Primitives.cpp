/*
 * Builds triangle meshes by appending vertices and then joining them by index. Spheres and
 * capsules are lists of rings handed to Revolve, while cylinders and cones lay out their own sides
 * and caps. Each of these round shapes is built once at full detail and again through WithCoarser
 * at lower segment counts, with the same dimensions. Sharp edges come from repeating a position
 * with different normals, since a shared vertex would blend the light across the edge.
 */
#include "engine/render/Primitives.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace qs::Primitives {

namespace {

constexpr float kTau = 6.28318530718f;

void AddTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Positions and normals grow together, so the returned index is valid in both.
uint32_t AddVertex(MeshData& mesh, glm::vec3 position, glm::vec3 normal) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    return static_cast<uint32_t>(mesh.positions.size() - 1);
}

// Adds a quad a-b-c-d counter-clockwise seen from outside.
void AddQuad(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(mesh, a, b, c);
    AddTriangle(mesh, a, c, d);
}

// Angle zero points along +z and a quarter turn along +x, so steps run counter-clockwise seen from
// above. The windings in Revolve, the cylinder and the cone rely on this direction.
glm::vec3 Around(float angle) {
    return {std::sin(angle), 0.f, std::cos(angle)};
}

// Rings of smooth vertices around y, from the top pole down to the bottom pole, joined into bands.
// Each ring is (radius, y, normal); the poles sit at the first and last heights.
struct Ring {
    float radius;
    float y;
    // Lies in the y-z plane: Revolve reads only y and z, and swings the z part round to each
    // step's direction.
    glm::vec3 normalAtAngleZero;
};

// Vertex 0 is the top pole, then come `segments` vertices per ring, then the bottom pole. There
// must be at least one ring, because the fans index the first and last, and rings must run from
// top to bottom or the bands would face inward.
MeshPtr Revolve(const std::vector<Ring>& rings, float topY, float bottomY, int segments) {
    auto mesh = std::make_shared<MeshData>();
    uint32_t top = AddVertex(*mesh, {0.f, topY, 0.f}, {0.f, 1.f, 0.f});
    for (const Ring& ring : rings) {
        for (int s = 0; s < segments; ++s) {
            float angle = kTau * static_cast<float>(s) / static_cast<float>(segments);
            glm::vec3 around = Around(angle);
            glm::vec3 normal = glm::normalize(around * ring.normalAtAngleZero.z +
                                              glm::vec3(0.f, ring.normalAtAngleZero.y, 0.f));
            AddVertex(*mesh, around * ring.radius + glm::vec3(0.f, ring.y, 0.f), normal);
        }
    }
    uint32_t bottom = AddVertex(*mesh, {0.f, bottomY, 0.f}, {0.f, -1.f, 0.f});
    // The modulo joins the last step to the first without extra vertices: with 8 segments, at(1,
    // 8) and at(1, 0) are both index 9.
    auto at = [&](size_t ring, int s) { return static_cast<uint32_t>(1 + ring * segments + (s % segments)); };
    for (int s = 0; s < segments; ++s) {
        AddTriangle(*mesh, top, at(0, s), at(0, s + 1));
    }
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        for (int s = 0; s < segments; ++s) {
            AddQuad(*mesh, at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1));
        }
    }
    for (int s = 0; s < segments; ++s) {
        // The rim is taken in the opposite order to the top fan, so these triangles face down.
        AddTriangle(*mesh, bottom, at(rings.size() - 1, s + 1), at(rings.size() - 1, s));
    }
    return mesh;
}

// The coarsest builds are for specks a few pixels across (eyes, buttons), where even a square
// covers the same pixels as the circle.
constexpr int kFewestSegments = 4;

// Adds coarser builds of a round shape for when it is small on screen: three quarters, half,
// three eighths and a quarter of its segments, each made by `build(segments)`.
template <class Build> MeshPtr WithCoarser(MeshPtr mesh, int segments, float roundRadius, Build build) {
    mesh->segments = segments;
    mesh->roundRadius = roundRadius;
    int last = segments;
    for (int eighths : {6, 4, 3, 2}) {
        // 16 segments give 12, 8, 6 and 4. 8 segments give 6 and 4, and the last two steps are
        // raised to 4 and skipped as no coarser than the one before.
        int fewer = std::max(kFewestSegments, segments * eighths / 8);
        if (fewer >= last) {
            continue;
        }
        MeshPtr coarse = build(fewer);
        coarse->segments = fewer;
        coarse->roundRadius = roundRadius;
        mesh->coarser.push_back(std::move(coarse));
        last = fewer;
    }
    mesh->coarserVersion = mesh->version;
    return mesh;
}

// Keeps a shape's proportions when it is built in fewer segments: rings follow the segments.
int Scaled(int count, int segments, int fewer, int least) {
    // Adding half of `segments` rounds to nearest: 5 rings at 16 segments, cut to 6, give (30 + 8)
    // / 16 = 2 where plain division would give 1.
    return std::max(least, (count * fewer + segments / 2) / segments);
}

// Rings are spaced evenly in angle from pole to pole. The loop leaves out both ends because
// Revolve adds the poles itself, so 8 rings give 7 circles of vertices. The unit direction `n`
// serves as the normal and, times the radius, as the position.
MeshPtr BuildSphere(float radius, int segments, int rings) {
    std::vector<Ring> list;
    for (int r = 1; r < rings; ++r) {
        float polar = 0.5f * kTau * static_cast<float>(r) / static_cast<float>(rings);
        glm::vec3 n{0.f, std::cos(polar), std::sin(polar)};
        list.push_back({radius * n.z, radius * n.y, n});
    }
    return Revolve(list, radius, -radius, segments);
}

MeshPtr BuildCapsule(float radius, float height, int segments, int capRings) {
    // The height includes both caps: radius 0.5 and height 2 put the cap centres at +0.5 and -0.5.
    // A height under twice the radius leaves no straight part, and the result is a full sphere,
    // taller than asked.
    float half = std::max(height * 0.5f - radius, 0.f);
    std::vector<Ring> list;
    for (int r = 1; r <= capRings; ++r) {
        float polar = 0.25f * kTau * static_cast<float>(r) / static_cast<float>(capRings);
        glm::vec3 n{0.f, std::cos(polar), std::sin(polar)};
        list.push_back({radius * n.z, half + radius * n.y, n});
    }
    // Counting down keeps the rings ordered from top to bottom. Both caps have a ring at their
    // widest point, and the band between those two is the straight side.
    for (int r = capRings; r >= 1; --r) {
        float polar = 0.25f * kTau * static_cast<float>(r) / static_cast<float>(capRings);
        glm::vec3 n{0.f, -std::cos(polar), std::sin(polar)};
        list.push_back({radius * n.z, -half + radius * n.y, n});
    }
    return Revolve(list, half + radius, -half - radius, segments);
}

MeshPtr BuildCylinder(float radius, float height, int segments) {
    auto mesh = std::make_shared<MeshData>();
    float h = height * 0.5f;
    for (int s = 0; s < segments; ++s) {
        glm::vec3 around = Around(kTau * static_cast<float>(s) / static_cast<float>(segments));
        AddVertex(*mesh, around * radius + glm::vec3(0.f, h, 0.f), around);
        AddVertex(*mesh, around * radius - glm::vec3(0.f, h, 0.f), around);
    }
    for (int s = 0; s < segments; ++s) {
        // Top and bottom rim vertices alternate, so step s owns 2s (top) and 2s + 1 (bottom).
        uint32_t a = 2 * s, b = 2 * ((s + 1) % segments);
        AddQuad(*mesh, a, a + 1, b + 1, b);
    }
    // The caps repeat the rim positions with vertical normals to keep the edge crisp.
    for (float side : {1.f, -1.f}) {
        uint32_t center = AddVertex(*mesh, {0.f, side * h, 0.f}, {0.f, side, 0.f});
        for (int s = 0; s < segments; ++s) {
            glm::vec3 around = Around(kTau * static_cast<float>(s) / static_cast<float>(segments));
            AddVertex(*mesh, around * radius + glm::vec3(0.f, side * h, 0.f), {0.f, side, 0.f});
        }
        for (int s = 0; s < segments; ++s) {
            uint32_t a = center + 1 + s, b = center + 1 + (s + 1) % segments;
            side > 0.f ? AddTriangle(*mesh, center, a, b) : AddTriangle(*mesh, center, b, a);
        }
    }
    return mesh;
}

MeshPtr BuildCone(float radius, float height, int segments) {
    auto mesh = std::make_shared<MeshData>();
    float h = height * 0.5f;
    // Tilts the side normal upward to stand square to the slant: radius 1 and height 2 give (1,
    // 0.5) outward and up, perpendicular to the edge direction (1, -2).
    float slope = radius / height;
    auto sideNormal = [&](float angle) { return glm::normalize(Around(angle) + glm::vec3(0.f, slope, 0.f)); };
    for (int s = 0; s < segments; ++s) {
        float angle = kTau * static_cast<float>(s) / static_cast<float>(segments);
        AddVertex(*mesh, Around(angle) * radius - glm::vec3(0.f, h, 0.f), sideNormal(angle));
    }
    // One tip vertex per side keeps the shading smooth around the tip.
    for (int s = 0; s < segments; ++s) {
        // The tip normal points half a step past s, the middle of its own side. The rim vertices
        // were added first, so s is directly the index of the rim vertex below.
        float mid = kTau * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
        uint32_t tip = AddVertex(*mesh, {0.f, h, 0.f}, sideNormal(mid));
        AddTriangle(*mesh, tip, static_cast<uint32_t>(s), static_cast<uint32_t>((s + 1) % segments));
    }
    uint32_t center = AddVertex(*mesh, {0.f, -h, 0.f}, {0.f, -1.f, 0.f});
    for (int s = 0; s < segments; ++s) {
        AddVertex(*mesh,
                  Around(kTau * static_cast<float>(s) / static_cast<float>(segments)) * radius -
                      glm::vec3(0.f, h, 0.f),
                  {0.f, -1.f, 0.f});
    }
    for (int s = 0; s < segments; ++s) {
        AddTriangle(*mesh, center, center + 1 + (s + 1) % segments, center + 1 + s);
    }
    return mesh;
}

} // namespace

MeshPtr Box(glm::vec3 size) {
    auto mesh = std::make_shared<MeshData>();
    glm::vec3 h = size * 0.5f;
    struct Face {
        glm::vec3 normal, u, v;
    };
    // u x v equals the normal so every face winds the same way.
    const Face faces[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Face& f : faces) {
        // Multiplying by `h` goes axis by axis: size (2, 4, 6) puts the +x face at x = 1, spanning
        // 4 in y and 6 in z. Each face has its own four vertices, 24 in all, so its normal stays
        // flat.
        glm::vec3 c = f.normal * h;
        glm::vec3 u = f.u * h;
        glm::vec3 v = f.v * h;
        uint32_t a = AddVertex(*mesh, c - u - v, f.normal);
        uint32_t b = AddVertex(*mesh, c + u - v, f.normal);
        uint32_t d = AddVertex(*mesh, c + u + v, f.normal);
        uint32_t e = AddVertex(*mesh, c - u + v, f.normal);
        AddQuad(*mesh, a, b, d, e);
    }
    return mesh;
}

MeshPtr Sphere(float radius, int segments, int rings) {
    // Fewer than 3 segments enclose no volume, and fewer than 2 rings would leave Revolve with
    // none. The clamped values are also the ones the coarser builds scale from.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    return WithCoarser(BuildSphere(radius, segments, rings), segments, radius, [=](int fewer) {
        // An even count keeps a ring on the equator, so the outline seen from above keeps its size.
        int fewerRings = Scaled(rings, segments, fewer, 2);
        // An odd result is raised by one when the full shape has an even count: 8 rings at 16
        // segments, cut to 6, scale to 3 and become 4.
        return BuildSphere(radius, fewer, rings % 2 == 0 ? fewerRings + fewerRings % 2 : fewerRings);
    });
}

MeshPtr Capsule(float radius, float height, int segments, int capRings) {
    segments = std::max(segments, 3);
    // With a single cap ring, each cap is a plain cone from its widest circle to the pole.
    capRings = std::max(capRings, 1);
    return WithCoarser(BuildCapsule(radius, height, segments, capRings), segments, radius, [=](int fewer) {
        return BuildCapsule(radius, height, fewer, Scaled(capRings, segments, fewer, 1));
    });
}

MeshPtr Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    return WithCoarser(BuildCylinder(radius, height, segments), segments, radius,
                       [=](int fewer) { return BuildCylinder(radius, height, fewer); });
}

MeshPtr Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    return WithCoarser(BuildCone(radius, height, segments), segments, radius,
                       [=](int fewer) { return BuildCone(radius, height, fewer); });
}

// Two four-sided pyramids joined at the rim. Each face has three vertices of its own, so the
// facets are shaded flat.
MeshPtr Gem(float radius, float height) {
    auto mesh = std::make_shared<MeshData>();
    glm::vec3 top{0.f, height * 0.5f, 0.f};
    glm::vec3 bottom{0.f, -height * 0.5f, 0.f};
    const glm::vec3 rim[4] = {{radius, 0, 0}, {0, 0, radius}, {-radius, 0, 0}, {0, 0, -radius}};
    for (int i = 0; i < 4; ++i) {
        glm::vec3 a = rim[i];
        glm::vec3 b = rim[(i + 1) % 4];
        for (glm::vec3 tip : {top, bottom}) {
            // Seen from outside, the rim runs the opposite way for the lower half, so a and b
            // trade places. The cross product then points outward for both halves.
            glm::vec3 p0 = tip, p1 = tip.y > 0.f ? b : a, p2 = tip.y > 0.f ? a : b;
            glm::vec3 n = glm::normalize(glm::cross(p1 - p0, p2 - p0));
            uint32_t first = AddVertex(*mesh, p0, n);
            AddVertex(*mesh, p1, n);
            AddVertex(*mesh, p2, n);
            AddTriangle(*mesh, first, first + 1, first + 2);
        }
    }
    return mesh;
}

MeshPtr Plane(glm::vec2 size, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    auto mesh = std::make_shared<MeshData>();
    // There is one more vertex than cells along each side: 2 subdivisions make 9 vertices and 8
    // triangles.
    int n = subdivisions + 1;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(subdivisions) - 0.5f;
            float v = static_cast<float>(j) / static_cast<float>(subdivisions) - 0.5f;
            AddVertex(*mesh, {u * size.x, 0.f, v * size.y}, {0.f, 1.f, 0.f});
        }
    }
    for (int j = 0; j < subdivisions; ++j) {
        for (int i = 0; i < subdivisions; ++i) {
            uint32_t a = j * n + i;
            // a + n is the same column one row further along +z; going there first makes the cell
            // face up.
            AddQuad(*mesh, a, a + n, a + n + 1, a + 1);
        }
    }
    return mesh;
}

// Stands upright in the x-y plane and faces -z, so a viewer in front of it, with y up, sees +x on
// the left.
MeshPtr Quad(glm::vec2 size) {
    auto mesh = std::make_shared<MeshData>();
    glm::vec3 h{size * 0.5f, 0.f};
    glm::vec3 n{0.f, 0.f, -1.f};
    AddVertex(*mesh, {-h.x, -h.y, 0.f}, n);
    AddVertex(*mesh, {-h.x, h.y, 0.f}, n);
    AddVertex(*mesh, {h.x, h.y, 0.f}, n);
    AddVertex(*mesh, {h.x, -h.y, 0.f}, n);
    AddQuad(*mesh, 0, 1, 2, 3);
    return mesh;
}

// Rebuilds the mesh in place around a centre at the origin, with each rim point's y used as z. The
// fan is left open: to close it, the rim must repeat its first point at the end. Fewer than two
// rim points give no triangles.
void FillFan(MeshData& mesh, const std::vector<glm::vec2>& rim) {
    mesh.positions.clear();
    mesh.normals.clear();
    mesh.indices.clear();
    AddVertex(mesh, {0.f, 0.f, 0.f}, {0.f, 1.f, 0.f});
    for (glm::vec2 p : rim) {
        AddVertex(mesh, {p.x, 0.f, p.y}, {0.f, 1.f, 0.f});
    }
    for (uint32_t i = 1; i + 1 < mesh.positions.size(); ++i) {
        // Rim points may run either way round; every triangle still faces up.
        glm::vec3 a = mesh.positions[i], b = mesh.positions[i + 1];
        // For a on +z and b on +x the cross product points up, so the order is kept; the other way
        // round it points down and the two are swapped.
        if (glm::cross(a, b).y >= 0.f) {
            AddTriangle(mesh, 0, i, i + 1);
        } else {
            AddTriangle(mesh, 0, i + 1, i);
        }
    }
    // Without the new version, a renderer that had already uploaded this mesh would keep drawing
    // the old rim.
    mesh.MarkChanged();
}

MeshPtr Sector(float radius, float angleDegrees, int segments) {
    segments = std::max(segments, 1);
    std::vector<glm::vec2> rim;
    float half = glm::radians(angleDegrees) * 0.5f;
    // The arc is centred on +z: 90 degrees runs from -45 to +45. Including both ends gives
    // segments + 1 rim points, and at 360 degrees the first and last meet, which closes the fan.
    for (int s = 0; s <= segments; ++s) {
        float angle = -half + 2.f * half * static_cast<float>(s) / static_cast<float>(segments);
        rim.push_back({std::sin(angle) * radius, std::cos(angle) * radius});
    }
    auto mesh = std::make_shared<MeshData>();
    FillFan(*mesh, rim);
    return mesh;
}

} // namespace qs::Primitives
