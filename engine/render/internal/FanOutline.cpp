#include "engine/render/internal/FanOutline.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// `dir` turned by the angle whose sine and cosine are given; a negative sine turns it clockwise.
glm::vec2 Turn(glm::vec2 dir, float sine, float cosine) {
    return {dir.x * cosine - dir.y * sine, dir.x * sine + dir.y * cosine};
}

// The fan's plane: the origin and two unit axes in it.
struct Plane {
    glm::vec3 origin, u, v;
    glm::vec2 At(const glm::vec3& p) const { return {glm::dot(p - origin, u), glm::dot(p - origin, v)}; }
};

// The plane through the origin that the outline turns in, or false when the fan is not flat within a
// quarter of the tolerance (or has no area to tell its plane by).
bool FanPlane(const std::vector<glm::vec3>& positions, float tolerance, Plane& plane) {
    const glm::vec3 origin = positions[0];
    glm::vec3 normal(0.f);
    for (size_t i = 1; i + 1 < positions.size(); ++i) {
        normal += glm::cross(positions[i] - origin, positions[i + 1] - origin);
    }
    float length = glm::length(normal);
    if (!(length > 1e-12f)) {
        return false;
    }
    normal /= length;
    for (size_t i = 1; i < positions.size(); ++i) {
        if (!(std::fabs(glm::dot(positions[i] - origin, normal)) <= tolerance * 0.25f)) {
            return false;
        }
    }
    glm::vec3 away = std::fabs(normal.x) < 0.9f ? glm::vec3(1.f, 0.f, 0.f) : glm::vec3(0.f, 1.f, 0.f);
    plane.origin = origin;
    plane.u = glm::normalize(glm::cross(normal, away));
    plane.v = glm::cross(normal, plane.u);
    return true;
}

// From outline point `anchor` (1-based, as in the mesh), the farthest outline point the chord can run
// to while every point it skips stays within `tolerance` of it. Every skipped point narrows the
// directions the chord may take to those passing within the tolerance of it, and the chord must reach
// at least as far from the anchor as the points it skips, so that each one's foot falls on it.
size_t FarthestChordEnd(const std::vector<glm::vec3>& positions, const Plane& plane, size_t anchor,
                        float tolerance) {
    const size_t last = positions.size() - 1;
    const glm::vec2 from = plane.At(positions[anchor]);
    bool bounded = false;
    glm::vec2 low(0.f), high(0.f);
    float reach = 0.f;
    size_t end = anchor + 1;
    for (size_t c = anchor + 1; c <= last; ++c) {
        glm::vec2 d = plane.At(positions[c]) - from;
        float length = glm::length(d);
        if (c > anchor + 1) {
            bool within =
                !bounded || (Cross(low, d) >= 0.f && Cross(d, high) >= 0.f && glm::dot(d, low + high) > 0.f);
            if (!within || length < reach) {
                break;
            }
        }
        end = c;
        reach = std::max(reach, length);
        if (length > tolerance) {
            glm::vec2 dir = d / length;
            float sine = tolerance / length;
            float cosine = std::sqrt(1.f - sine * sine);
            glm::vec2 newLow = Turn(dir, -sine, cosine), newHigh = Turn(dir, sine, cosine);
            if (!bounded) {
                low = newLow;
                high = newHigh;
                bounded = true;
            } else {
                if (glm::dot(dir, low + high) <= 0.f) {
                    break;
                }
                if (Cross(low, newLow) > 0.f) {
                    low = newLow;
                }
                if (Cross(newHigh, high) > 0.f) {
                    high = newHigh;
                }
                if (Cross(low, high) < 0.f) {
                    break;
                }
            }
        }
    }
    return end;
}

} // namespace

bool FanOutline::IsFan(const MeshData& mesh) {
    const size_t triangles = mesh.indices.size() / 3;
    if (triangles == 0 || mesh.indices.size() % 3 != 0 || mesh.positions.size() != triangles + 2) {
        return false;
    }
    for (size_t i = 0; i < triangles; ++i) {
        if (mesh.indices[3 * i] != 0 || mesh.indices[3 * i + 1] != i + 1 ||
            mesh.indices[3 * i + 2] != i + 2) {
            return false;
        }
    }
    return true;
}

bool FanOutline::Simplify(const MeshData& mesh, float tolerance, MeshData& out) {
    const std::vector<glm::vec3>& positions = mesh.positions;
    if (!(tolerance > 0.f) || positions.size() < 4 || mesh.normals.size() != positions.size() ||
        !IsFan(mesh)) {
        return false;
    }
    Plane plane;
    if (!FanPlane(positions, tolerance, plane)) {
        return false;
    }
    const size_t last = positions.size() - 1;
    out.positions.clear();
    out.normals.clear();
    out.indices.clear();
    out.segments = 0;
    out.roundRadius = 0.f;
    out.coarser.clear();
    auto keep = [&](size_t i) {
        out.positions.push_back(positions[i]);
        out.normals.push_back(mesh.normals[i]);
    };
    keep(0);
    keep(1);
    for (size_t anchor = 1; anchor < last;) {
        anchor = FarthestChordEnd(positions, plane, anchor, tolerance);
        keep(anchor);
        auto newest = static_cast<uint32_t>(out.positions.size() - 1);
        out.indices.insert(out.indices.end(), {0u, newest - 1, newest});
    }
    return out.positions.size() < positions.size();
}

} // namespace qs
