/*
 * Composes one fixed showcase picture: a walled yard with guards and their view cones, a player, a
 * gem, lines, decals and a HUD. The constructor lays out walls and guards, makes the shared meshes
 * and cuts each cone against the walls once. Fill then writes a whole RenderFrame from these, with
 * time moving only the gem and its particles. Walls and guards must be in place before the cones
 * are cut, and the cone list runs parallel to the guard list by index.
 */
#include "tools/render_demo/DemoScene.h"

#include "engine/render/Primitives.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string>

namespace qs {

namespace {

constexpr float kConeRadius = 5.5f;
// The full opening in degrees: 35 to either side of the guard's facing.
constexpr float kConeAngle = 70.f;
constexpr int kConeSegments = 30;
constexpr float kCharacterScale = 1.35f;

// Scale applies first, then yaw, then the move, so a wall is stretched along its own axes before
// it turns. Yaw 0 leaves +z as the facing and a positive yaw swings it towards +x, the same
// convention as the (sin, cos) directions used for the cones.
glm::mat4 Place(glm::vec3 position, float yawDegrees, glm::vec3 scale = glm::vec3(1.f)) {
    glm::mat4 m = glm::translate(glm::mat4(1.f), position);
    m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0.f, 1.f, 0.f));
    return glm::scale(m, scale);
}

// Distance along the ray (origin, unit direction) on the xz plane to a yawed box, or a huge value.
float RayToWall(glm::vec2 origin, glm::vec2 direction, const DemoWall& wall) {
    float yaw = glm::radians(wall.yawDegrees);
    float c = std::cos(yaw), s = std::sin(yaw);
    // Into the wall's frame: local x = (c, -s), local z = (s, c) in world (x, z).
    auto toLocal = [&](glm::vec2 v) { return glm::vec2(c * v.x - s * v.y, s * v.x + c * v.y); };
    glm::vec2 o = toLocal(origin - glm::vec2(wall.center.x, wall.center.z));
    // The direction is turned but not shifted. Turning keeps its length at one, so distances found
    // in the wall's frame hold in the world too.
    glm::vec2 d = toLocal(direction);
    glm::vec2 half{wall.size.x * 0.5f, wall.size.z * 0.5f};
    // The stretch of the ray that lies between the wall's faces, narrowed axis by axis. Starting
    // at 0 makes a wall behind the origin a miss, since its far ends up negative, and gives 0 for
    // an origin inside the wall.
    float near = 0.f, far = 1e9f;
    for (int axis = 0; axis < 2; ++axis) {
        // A ray parallel to these faces never crosses them and would divide by almost zero below.
        // It misses if it starts outside them; otherwise this axis sets no limit.
        if (std::abs(d[axis]) < 1e-6f) {
            if (std::abs(o[axis]) > half[axis]) {
                return 1e9f;
            }
            continue;
        }
        // From (-3, 8) straight towards -z at the first wall, the z axis gives t0 = 4.5 and t1 =
        // 3.5, so the hit is at 3.5. A negative direction swaps the two, hence the min and max
        // below.
        float t0 = (-half[axis] - o[axis]) / d[axis], t1 = (half[axis] - o[axis]) / d[axis];
        near = std::max(near, std::min(t0, t1));
        far = std::min(far, std::max(t0, t1));
    }
    return near <= far ? near : 1e9f;
}

} // namespace

DemoScene::DemoScene() {
    // Centre, full size, yaw in degrees. The centre height of 0.75 is half the 1.5 height, so the
    // walls stand on y = 0.
    m_walls = {
        {{-4.5f, 0.75f, 4.f}, {6.f, 1.5f, 1.f}, 0.f},
        {{5.f, 0.75f, 9.f}, {1.f, 1.5f, 6.f}, 0.f},
        {{4.f, 0.75f, -3.f}, {5.f, 1.5f, 1.f}, 30.f},
        {{-5.f, 0.75f, -9.f}, {1.f, 1.5f, 5.f}, 0.f},
        {{0.f, 0.75f, 12.5f}, {4.f, 1.5f, 1.f}, 0.f},
        {{-6.5f, 0.75f, 11.f}, {3.f, 1.5f, 1.f}, -20.f},
    };
    m_guards = {
        {{-3.f, 0.f, 8.f}, 150.f},
        {{6.5f, 0.f, 1.f}, 235.f},
        {{7.2f, 0.f, 10.5f}, 205.f},
    };
    m_ground = Primitives::Box({18.f, 0.4f, 30.f});
    // One box serves walls, guns and packs, each stretched by its own model matrix.
    m_box = Primitives::Box();
    m_body = Primitives::Capsule(0.42f, 1.5f, 24, 6);
    m_head = Primitives::Sphere(0.3f, 20, 12);
    m_gem = Primitives::Gem(0.45f, 0.9f);
    m_cylinder = Primitives::Cylinder(0.5f, 1.f, 20);
    // Each guard needs a mesh of its own because the walls cut each cone differently. A wall or
    // guard changed after this point would not change the cones.
    for (const DemoGuard& guard : m_guards) {
        auto cone = std::make_shared<MeshData>();
        Primitives::FillFan(*cone, ConeRim(guard));
        m_cones.push_back(cone);
    }
}

std::vector<glm::vec2> DemoScene::ConeRim(const DemoGuard& guard) const {
    std::vector<glm::vec2> rim;
    glm::vec2 origin{guard.position.x, guard.position.z};
    for (int i = 0; i <= kConeSegments; ++i) {
        // Both ends are included, so 30 segments give 31 points: a guard at yaw 150 sweeps from
        // 115 to 185 degrees. The product is already a float when it is divided, so no step is
        // lost to integer division.
        float yaw = glm::radians(guard.yawDegrees - kConeAngle * 0.5f + kConeAngle * i / kConeSegments);
        glm::vec2 direction{std::sin(yaw), std::cos(yaw)};
        // Walls can only shorten the reach; the huge value of a miss never wins the min.
        float reach = kConeRadius;
        for (const DemoWall& wall : m_walls) {
            reach = std::min(reach, RayToWall(origin, direction, wall));
        }
        // Relative to the guard but already turned to its yaw, which decides how Fill may place
        // the mesh.
        rim.push_back(direction * reach);
    }
    return rim;
}

// A point on the centre line of the second guard's cone, so reordering the guards moves it. That
// guard's centre ray meets the yawed wall at about 4.65, which leaves the point at 2.5 inside the
// visible part.
glm::vec3 DemoScene::conePoint() const {
    const DemoGuard& guard = m_guards[1];
    float yaw = glm::radians(guard.yawDegrees);
    return guard.position + glm::vec3(std::sin(yaw), 0.f, std::cos(yaw)) * 2.5f;
}

void DemoScene::AddCharacter(RenderFrame& frame, glm::vec3 position, float yawDegrees, glm::vec4 body,
                             glm::vec4 head, bool armed) const {
    // The scale is part of this matrix, so it stretches the offsets below as well: the head at
    // 1.62 ends up about 2.19 above the position. Local +z is the facing, which puts the gun in
    // front and the pack behind.
    glm::mat4 facing = Place(position, yawDegrees, glm::vec3(kCharacterScale));
    frame.meshes.push_back({m_body, glm::translate(facing, {0.f, 0.75f, 0.f}), body, Shading::Lit, true});
    frame.meshes.push_back({m_head, glm::translate(facing, {0.f, 1.62f, 0.f}), head, Shading::Lit, true});
    if (armed) {
        glm::mat4 gun = glm::scale(glm::translate(facing, {0.3f, 1.05f, 0.55f}), {0.16f, 0.16f, 0.6f});
        frame.meshes.push_back({m_box, gun, {0.18f, 0.18f, 0.22f, 1.f}, Shading::Lit, true});
    } else {
        glm::mat4 pack = glm::scale(glm::translate(facing, {0.f, 1.f, -0.42f}), {0.5f, 0.55f, 0.25f});
        frame.meshes.push_back({m_box, pack, {1.f, 0.78f, 0.2f, 1.f}, Shading::Lit, true});
    }
}

void DemoScene::Fill(RenderFrame& frame, float time) const {
    // Everything below appends, so a reused frame has to be emptied first.
    frame.Clear();
    frame.camera.position = {0.f, 30.f, 0.f};
    // The quarter turn about x carries +z onto -y, to look straight down from height 30.
    frame.camera.rotation = glm::angleAxis(glm::radians(90.f), glm::vec3(1.f, 0.f, 0.f));
    frame.camera.orthographicSize = 16.f;
    frame.camera.nearClip = 0.3f;
    frame.camera.farClip = 60.f;
    frame.camera.clearColor = {0.16f, 0.2f, 0.29f, 1.f};

    // The ground is 0.4 thick and centred at -0.2, so its top is y = 0. The flat things on it each
    // lie slightly higher, decals at 0.01, cones at 0.03, the drawn path at 0.04 and the trail at
    // 0.05, to keep them from sharing a plane.
    frame.meshes.push_back({m_ground, Place({0.f, -0.2f, 0.f}, 0.f), kGroundColor, Shading::Lit, false});
    for (const DemoWall& wall : m_walls) {
        frame.meshes.push_back({m_box, Place(wall.center, wall.yawDegrees, wall.size), kWallColor, Shading::Lit, true});
    }
    AddCharacter(frame, m_player, 20.f, kPlayerColor, {0.55f, 0.8f, 1.f, 1.f}, false);
    const glm::vec4 guardBody{0.86f, 0.26f, 0.3f, 1.f};
    for (size_t i = 0; i < m_guards.size(); ++i) {
        AddCharacter(frame, m_guards[i].position, m_guards[i].yawDegrees, guardBody, {0.98f, 0.8f, 0.66f, 1.f}, true);
        // Only a move: the rim already holds the guard's yaw, and turning it here would apply it
        // twice.
        glm::mat4 cone = glm::translate(glm::mat4(1.f), m_guards[i].position + glm::vec3(0.f, 0.03f, 0.f));
        frame.meshes.push_back({m_cones[i], cone, kConeColor, Shading::Translucent, false});
    }

    glm::vec3 gem{-6.f, 0.9f, 1.2f};
    // Bobs 0.12 up and down and turns 60 degrees per unit of time, a full turn every 6.
    glm::mat4 gemModel = Place(gem + glm::vec3(0.f, 0.12f * std::sin(time * 2.f), 0.f), 45.f + time * 60.f);
    // Tipped towards the camera so its facets catch the light differently.
    gemModel = glm::rotate(gemModel, glm::radians(25.f), glm::vec3(1.f, 0.f, 0.f));
    frame.meshes.push_back({m_gem, gemModel, {0.3f, 0.93f, 1.f, 1.f}, Shading::Lit, true});
    for (int i = 0; i < 6; ++i) {
        // 1.047 radians is a sixth of a turn, so the six particles are evenly spaced. Tripled
        // below, the step becomes half a turn, so neighbours swell and shrink in opposition,
        // between 0.25 and 0.45.
        float a = time * 1.5f + i * 1.047f;
        glm::vec3 p = gem + glm::vec3(std::cos(a) * 0.9f, 0.4f, std::sin(a) * 0.9f);
        frame.particles.push_back({p, 0.35f + 0.1f * std::sin(a * 3.f), {1.f, 1.f, 0.8f, 0.8f}});
    }

    // The path the player drew, from the player towards the gem around the wall.
    frame.lines.push_back({{m_player + glm::vec3(0.f, 0.04f, 0.f), {-2.2f, 0.04f, 0.6f}, {-3.8f, 0.04f, 1.8f},
                            gem * glm::vec3(1.f, 0.f, 1.f) + glm::vec3(1.1f, 0.04f, 0.f)},
                           0.28f,
                           {1.f, 1.f, 1.f, 0.85f}});
    frame.trails.push_back({{{1.5f, 0.05f, -3.8f}, {0.6f, 0.05f, -3.2f}, {-0.4f, 0.05f, -2.4f}, m_player + glm::vec3(0.f, 0.05f, 0.f)},
                            0.7f,
                            {0.6f, 0.85f, 1.f, 0.6f}});
    DrawDecal blood;
    blood.model = glm::scale(Place({1.8f, 0.01f, 6.2f}, 30.f), {2.6f, 1.f, 2.6f});
    blood.color = {0.62f, 0.04f, 0.1f, 0.92f};
    blood.shape = DecalShape::Splat;
    blood.seed = 0.37f;
    frame.decals.push_back(blood);
    DrawDecal marker;
    marker.model = glm::scale(Place({gem.x, 0.01f, gem.z}, 0.f), {2.2f, 1.f, 2.2f});
    marker.color = {1.f, 1.f, 1.f, 0.45f};
    marker.shape = DecalShape::Ring;
    frame.decals.push_back(marker);

    // The HUD: a rounded bar with the guards left and the coins, then a win panel.
    const glm::vec4 ink{0.12f, 0.15f, 0.27f, 1.f};
    const glm::vec4 gold{1.f, 0.78f, 0.16f, 1.f};
    // The returned pointer reaches into frame.ui. Finish with it before the next rect or text
    // call, whose push may move the elements.
    auto rect = [&](Rect r, glm::vec4 color, float radius, SpriteShape shape = SpriteShape::Rect) {
        DrawRect2D d;
        d.rect = r;
        d.color = color;
        d.cornerRadius = radius;
        d.shape = shape;
        frame.ui.push_back(d);
        return &std::get<DrawRect2D>(frame.ui.back());
    };
    auto text = [&](std::string s, Rect r, float size, glm::vec4 color, TextAlignment align, bool bold,
                    float outline = 0.f) {
        DrawText2D d;
        d.text = std::move(s);
        d.rect = r;
        d.fontSize = size;
        d.color = color;
        d.alignment = align;
        d.bold = bold;
        d.outlineWidth = outline;
        d.outlineColor = ink;
        frame.ui.push_back(d);
    };
    rect({40.f, 1712.f, 1000.f, 168.f}, {0.08f, 0.1f, 0.2f, 0.55f}, 56.f);
    DrawRect2D* target = rect({90.f, 1752.f, 88.f, 88.f}, guardBody, 0.f, SpriteShape::Circle);
    target->outlineWidth = 7.f;
    target->outlineColor = {1.f, 1.f, 1.f, 1.f};
    text("3/5", {200.f, 1752.f, 260.f, 112.f}, 84.f, {1.f, 1.f, 1.f, 1.f}, TextAlignment::Left, true, 5.f);
    rect({200.f, 1736.f, 300.f, 18.f}, {1.f, 1.f, 1.f, 0.25f}, 9.f);
    // Same rectangle as the track pushed just before it; 0.6 of the fill matches the "3/5" above.
    DrawRect2D* bar = rect({200.f, 1736.f, 300.f, 18.f}, {0.45f, 0.95f, 0.5f, 1.f}, 9.f);
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0.6f;
    DrawRect2D* coin = rect({700.f, 1752.f, 88.f, 88.f}, gold, 0.f, SpriteShape::Circle);
    coin->outlineWidth = 10.f;
    coin->outlineColor = {0.85f, 0.55f, 0.05f, 1.f};
    rect({726.f, 1778.f, 36.f, 36.f}, {1.f, 0.93f, 0.55f, 1.f}, 0.f, SpriteShape::Star);
    text("1,250", {810.f, 1744.f, 200.f, 112.f}, 72.f, {1.f, 1.f, 1.f, 1.f}, TextAlignment::Left, true, 5.f);

    DrawRect2D* panel = rect({120.f, 200.f, 840.f, 560.f}, {0.99f, 0.97f, 0.93f, 1.f}, 64.f);
    panel->outlineWidth = 8.f;
    panel->outlineColor = {1.f, 0.8f, 0.3f, 1.f};
    text("LEVEL COMPLETE!", {120.f, 640.f, 840.f, 90.f}, 74.f, gold, TextAlignment::Center, true, 6.f);
    for (int i = 0; i < 3; ++i) {
        bool earned = i < 2;
        float size = i == 1 ? 150.f : 120.f;
        // Subtracting half the size centres each star on its column, around the panel's middle at
        // 540. The left edges come to 310, 465 and 650; the middle star is larger and the last one
        // stays grey.
        float x = 540.f + (i - 1) * 170.f - size * 0.5f;
        float y = i == 1 ? 465.f : 475.f;
        DrawRect2D* star = rect({x, y, size, size}, earned ? gold : glm::vec4(0.8f, 0.8f, 0.84f, 1.f), 0.f,
                                SpriteShape::Star);
        star->outlineWidth = 7.f;
        star->outlineColor = earned ? glm::vec4(0.9f, 0.55f, 0.05f, 1.f) : glm::vec4(0.65f, 0.65f, 0.7f, 1.f);
    }
    text("+150 coins", {120.f, 380.f, 840.f, 70.f}, 54.f, ink, TextAlignment::Center, false);
    rect({300.f, 232.f, 480.f, 128.f}, {0.1f, 0.45f, 0.2f, 1.f}, 64.f);
    // Starts 10 higher than the darker plate pushed before it, leaving a dark strip along one edge
    // that makes the button look raised.
    rect({300.f, 242.f, 480.f, 120.f}, {0.3f, 0.82f, 0.38f, 1.f}, 60.f);
    text("NEXT", {300.f, 242.f, 480.f, 120.f}, 68.f, {1.f, 1.f, 1.f, 1.f}, TextAlignment::Center, true, 4.f);
    DrawRect2D* ring = rect({830.f, 262.f, 96.f, 96.f}, {0.2f, 0.6f, 1.f, 1.f}, 0.f, SpriteShape::Ring);
    ring->fillMethod = FillMethod::Radial360;
    ring->fillAmount = 0.7f;
    text("x2", {830.f, 262.f, 96.f, 96.f}, 40.f, ink, TextAlignment::Center, true);
}

} // namespace qs
