#pragma once
// The true shortest walk on a flat ground with box obstacles, found independently of the navigation mesh:
// every box is grown by the walker's radius into a rectangle, the ground is shrunk by it, and the
// shortest path runs along straight segments between the start, the goal and the grown corners that
// see each other (a visibility graph searched with Dijkstra).

#include "engine/navigation/NavMesh.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <queue>
#include <vector>

namespace qs::test {

class VisibilityGraph {
public:
    VisibilityGraph(const NavGeometry& geometry, float radius) {
        const glm::vec2 c{geometry.groundCenter.x, geometry.groundCenter.z};
        m_min = c - geometry.groundSize * 0.5f + radius;
        m_max = c + geometry.groundSize * 0.5f - radius;
        for (const NavBox& box : geometry.obstacles) {
            Rect r;
            r.center = {box.center.x, box.center.z};
            const float yaw = glm::radians(box.yawDegrees);
            // Yaw 90 turns local +z onto world +x.
            r.axisX = {std::cos(yaw), -std::sin(yaw)};
            r.axisZ = {std::sin(yaw), std::cos(yaw)};
            r.half = glm::vec2(box.size.x, box.size.z) * 0.5f + radius;
            m_rects.push_back(r);
        }
        for (const Rect& r : m_rects)
            for (int i = 0; i < 4; ++i) {
                const float sx = (i & 1) ? 1.f : -1.f;
                const float sz = (i & 2) ? 1.f : -1.f;
                // Just outside the corner, so a corner never counts as inside its own rectangle.
                const glm::vec2 p =
                    r.center + r.axisX * (r.half.x + kSlack) * sx + r.axisZ * (r.half.y + kSlack) * sz;
                if (Free(p))
                    m_corners.push_back(p);
            }
    }

    // Whether a walker of the radius can stand at p.
    bool Free(glm::vec2 p) const {
        if (p.x < m_min.x || p.y < m_min.y || p.x > m_max.x || p.y > m_max.y)
            return false;
        return std::none_of(m_rects.begin(), m_rects.end(), [&](const Rect& r) { return r.Contains(p); });
    }

    // The shortest walk's length, or none when the goal cannot be reached.
    // With `route`, also the points the walk turns at, from the start to the goal.
    std::optional<float> Shortest(glm::vec2 from, glm::vec2 to,
                                  std::vector<glm::vec2>* route = nullptr) const {
        std::vector<glm::vec2> nodes{from, to};
        nodes.insert(nodes.end(), m_corners.begin(), m_corners.end());
        const size_t n = nodes.size();
        std::vector<float> best(n, std::numeric_limits<float>::infinity());
        std::vector<bool> done(n, false);
        std::vector<size_t> previous(n, 0);
        using Entry = std::pair<float, size_t>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        best[0] = 0.f;
        open.push({0.f, 0});
        while (!open.empty()) {
            const auto [cost, at] = open.top();
            open.pop();
            if (done[at])
                continue;
            done[at] = true;
            if (at == 1) {
                if (route) {
                    route->clear();
                    for (size_t i = 1; i != 0; i = previous[i])
                        route->insert(route->begin(), nodes[i]);
                    route->insert(route->begin(), nodes[0]);
                }
                return cost;
            }
            for (size_t next = 0; next < n; ++next) {
                if (done[next] || !Sees(nodes[at], nodes[next]))
                    continue;
                const float c = cost + glm::distance(nodes[at], nodes[next]);
                if (c < best[next]) {
                    best[next] = c;
                    previous[next] = at;
                    open.push({c, next});
                }
            }
        }
        return std::nullopt;
    }

private:
    static constexpr float kSlack = 1e-3f;

    struct Rect {
        glm::vec2 center, axisX, axisZ, half;

        bool Contains(glm::vec2 p) const {
            const glm::vec2 d = p - center;
            return std::abs(glm::dot(d, axisX)) < half.x && std::abs(glm::dot(d, axisZ)) < half.y;
        }
        // Whether the segment passes through the open interior (touching the outline is allowed).
        bool Crosses(glm::vec2 a, glm::vec2 b) const {
            const glm::vec2 la{glm::dot(a - center, axisX), glm::dot(a - center, axisZ)};
            const glm::vec2 lb{glm::dot(b - center, axisX), glm::dot(b - center, axisZ)};
            float t0 = 0.f;
            float t1 = 1.f;
            for (int axis = 0; axis < 2; ++axis) {
                const float h = half[axis] - kSlack * 0.5f;
                const float start = la[axis];
                const float delta = lb[axis] - la[axis];
                if (std::abs(delta) < 1e-9f) {
                    if (std::abs(start) >= h)
                        return false;
                    continue;
                }
                float ta = (-h - start) / delta;
                float tb = (h - start) / delta;
                if (ta > tb)
                    std::swap(ta, tb);
                t0 = std::max(t0, ta);
                t1 = std::min(t1, tb);
                if (t0 >= t1)
                    return false;
            }
            return true;
        }
    };

    bool Sees(glm::vec2 a, glm::vec2 b) const {
        return std::none_of(m_rects.begin(), m_rects.end(), [&](const Rect& r) { return r.Crosses(a, b); });
    }

    glm::vec2 m_min{0.f}, m_max{0.f};
    std::vector<Rect> m_rects;
    std::vector<glm::vec2> m_corners;
};

} // namespace qs::test
