#pragma once
// A representative level frame: ground, walls, the player, guards with vision cones, a path,
// a blood splat, a gem and the HUD. The demo, the screenshot test and the benchmark share it.

#include "engine/render/RenderFrame.h"

#include <vector>

namespace qs {

struct DemoWall {
    glm::vec3 center;
    glm::vec3 size;
    float yawDegrees;
};

struct DemoGuard {
    glm::vec3 position;
    float yawDegrees;
};

class DemoScene {
public:
    DemoScene();

    // time in seconds animates the gem, the sparkles and the trail.
    void Fill(RenderFrame& frame, float time) const;

    // Places the test samples: open ground, a wall top, the player, a cone away from walls.
    glm::vec3 groundPoint() const { return {-7.5f, 0.f, -2.5f}; }
    glm::vec3 wallPoint() const { return m_walls.front().center + glm::vec3(0.f, m_walls.front().size.y * 0.5f, 0.f); }
    glm::vec3 playerPoint() const { return m_player + glm::vec3(0.f, 2.6f, 0.f); }
    glm::vec3 conePoint() const;

    static constexpr glm::vec4 kGroundColor{0.5f, 0.64f, 0.53f, 1.f};
    static constexpr glm::vec4 kWallColor{0.95f, 0.84f, 0.66f, 1.f};
    static constexpr glm::vec4 kPlayerColor{0.16f, 0.52f, 1.f, 1.f};
    static constexpr glm::vec4 kConeColor{1.f, 0.22f, 0.18f, 0.38f};

private:
    void AddCharacter(RenderFrame& frame, glm::vec3 position, float yawDegrees, glm::vec4 body, glm::vec4 head,
                      bool armed) const;
    std::vector<glm::vec2> ConeRim(const DemoGuard& guard) const;

    std::vector<DemoWall> m_walls;
    std::vector<DemoGuard> m_guards;
    std::vector<MeshPtr> m_cones;
    glm::vec3 m_player{-1.5f, 0.f, -1.5f};
    MeshPtr m_ground, m_box, m_body, m_head, m_gem, m_cylinder;
};

} // namespace qs
