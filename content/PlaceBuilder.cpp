#include "content/PlaceBuilder.h"

#include "content/Layers.h"
#include "content/LevelDataCheck.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Primitives.h"
#include "engine/view/MeshFilter.h"
#include "engine/view/MeshRenderer.h"

#include <cmath>

namespace qs {

namespace {

// How far a wall's front face reaches down the screen: the camera looks straight down, so the
// face a player would see from the bottom of the screen is drawn on the floor in front of the wall.
constexpr float kSideDepth = 0.42f;
// The soft dark band where a wall meets the floor: two thin rims, the inner one darker.
constexpr float kShadowNear = 0.16f;
constexpr float kShadowFar = 0.42f;
constexpr glm::vec4 kContactShadow{0.04f, 0.05f, 0.09f, 0.2f};
// The arena's kerb and how far the backdrop reaches beyond it: past what the tallest or widest
// screen shows around a framed arena.
constexpr float kKerbWidth = 0.35f;
constexpr float kKerbHeight = 0.08f;
constexpr float kBackdropReach = 60.f;
// Heights of what lies flat on the floor, under the player's ring and the cones.
constexpr float kSideTop = 0.012f;
constexpr float kShadowTop = 0.006f;

// Meshes every copy shares, so the renderer draws all of one kind in one batch.
struct SharedMeshes {
    MeshPtr box = Primitives::Box(Vector3(1.f));
    MeshPtr disc = Primitives::Cylinder(0.5f, 1.f, 20);
    MeshPtr ball = Primitives::Sphere(0.5f, 14, 10);
};

GameObject& Piece(Engine& engine, const std::string& name, Transform* parent, const MeshPtr& mesh,
                  glm::vec4 color, Shading shading) {
    auto& o = engine.CreateGameObject(name);
    if (parent)
        o.transform().SetParent(parent, false);
    o.AddComponent<MeshFilter>().mesh = mesh;
    auto& r = o.AddComponent<MeshRenderer>();
    r.material.color = color;
    r.material.shading = shading;
    return o;
}

void Paint(GameObject& o, const SurfaceLook& look) {
    auto& m = o.GetComponent<MeshRenderer>()->material;
    m.shading = look.shading;
    m.color = look.color;
    m.pattern = look.pattern;
    m.patternColor = look.patternColor;
    m.patternScale = look.patternScale;
}

// A flat slab lying on the floor over a footprint turned by yaw.
void Slab(Engine& engine, const SharedMeshes& meshes, Transform* parent, const std::string& name,
          Vector2 center, Vector2 size, float yaw, float top, glm::vec4 color, bool round) {
    constexpr float kThickness = 0.05f;
    auto& o = Piece(engine, name, parent, round ? meshes.disc : meshes.box, color,
                    color.a < 1.f ? Shading::Translucent : Shading::Unlit);
    o.transform().SetLocalPosition({center.x, top - kThickness * 0.5f, center.y});
    o.transform().SetLocalRotation(Math::Euler(0.f, yaw, 0.f));
    o.transform().SetLocalScale({size.x, kThickness, size.y});
}

// The face toward the bottom of the screen and the contact shadow round the foot of that face.
void Dress(Engine& engine, const SharedMeshes& meshes, Transform* parent, const std::string& name,
           const WallData& box, glm::vec4 side, bool round) {
    const Vector2 foot{box.center.x, box.center.z - kSideDepth};
    const Vector2 size{box.size.x, box.size.z};
    Slab(engine, meshes, parent, name + " side", foot, size, box.yaw, kSideTop, side, round);
    for (float rim : {kShadowFar, kShadowNear})
        Slab(engine, meshes, parent, name + " shadow", foot, size + Vector2(2.f * rim), box.yaw, kShadowTop,
             kContactShadow, round);
}

struct PropLook {
    glm::vec4 body;
    glm::vec4 side;
    bool round;
};

PropLook LookOf(const std::string& kind) {
    if (kind == "plant")
        return {{0.36f, 0.62f, 0.3f, 1.f}, {0.2f, 0.36f, 0.18f, 1.f}, true};
    if (kind == "barrel")
        return {{0.36f, 0.46f, 0.58f, 1.f}, {0.2f, 0.26f, 0.34f, 1.f}, true};
    if (kind == "desk")
        return {{0.48f, 0.33f, 0.22f, 1.f}, {0.27f, 0.18f, 0.12f, 1.f}, false};
    if (kind == "shelf")
        return {{0.55f, 0.4f, 0.26f, 1.f}, {0.31f, 0.22f, 0.14f, 1.f}, false};
    return {{0.72f, 0.52f, 0.3f, 1.f}, {0.42f, 0.29f, 0.16f, 1.f}, false};
}

// What a prop is drawn as, in its own frame (its box centred on the origin, y up).
void PropDetail(Engine& engine, const SharedMeshes& meshes, Transform& root, const PropData& prop,
                Vector3 size) {
    const PropLook look = LookOf(prop.kind);
    const float top = size.y * 0.5f;
    auto add = [&](const MeshPtr& mesh, glm::vec4 color, Vector3 at, Vector3 scale, float yaw = 0.f) {
        auto& o = Piece(engine, prop.kind, &root, mesh, color, Shading::Lit);
        o.transform().SetLocalPosition(at);
        o.transform().SetLocalRotation(Math::Euler(0.f, yaw, 0.f));
        o.transform().SetLocalScale(scale);
        return &o;
    };
    if (prop.kind == "plant") {
        add(meshes.disc, {0.71f, 0.38f, 0.24f, 1.f}, {0.f, -top + 0.3f, 0.f}, {0.8f, 0.6f, 0.8f});
        add(meshes.ball, look.body, {0.f, top - 0.55f, 0.f}, {1.f, 0.8f, 1.f});
        for (int k = 0; k < 3; ++k) {
            const float a = static_cast<float>(k) * 2.094f + 0.4f;
            add(meshes.ball, {0.46f, 0.74f, 0.36f, 1.f}, {0.28f * std::sin(a), top - 0.3f, 0.28f * std::cos(a)},
                Vector3(0.45f));
        }
        return;
    }
    if (prop.kind == "barrel") {
        add(meshes.disc, look.body, {0.f, 0.f, 0.f}, {size.x, size.y, size.z});
        add(meshes.disc, {0.52f, 0.6f, 0.7f, 1.f}, {0.f, 0.01f, 0.f}, {size.x * 0.72f, size.y, size.z * 0.72f});
        return;
    }
    GameObject* body = add(meshes.box, look.body, {0.f, 0.f, 0.f}, size);
    auto& m = body->GetComponent<MeshRenderer>()->material;
    m.pattern = MeshPattern::Planks;
    m.patternColor = look.side;
    // The unit box is stretched to the prop, so one cell covers the lid: four boards across it.
    m.patternScale = 1.f;
    if (prop.kind == "crate") {
        for (float yaw : {45.f, -45.f})
            add(meshes.box, look.side, {0.f, top, 0.f}, {size.x * 1.3f, 0.04f, 0.12f}, yaw);
    } else if (prop.kind == "desk") {
        add(meshes.box, {0.93f, 0.92f, 0.88f, 1.f}, {-0.35f, top, 0.05f}, {0.42f, 0.03f, 0.3f}, 12.f);
        add(meshes.box, {0.2f, 0.22f, 0.26f, 1.f}, {0.45f, top + 0.1f, 0.25f}, {0.55f, 0.2f, 0.1f});
    } else if (prop.kind == "shelf") {
        const glm::vec4 spines[] = {{0.3f, 0.4f, 0.62f, 1.f}, {0.3f, 0.55f, 0.4f, 1.f}, {0.8f, 0.66f, 0.3f, 1.f}};
        for (int k = 0; k < 6; ++k)
            add(meshes.box, spines[k % 3], {-size.x * 0.5f + 0.3f + static_cast<float>(k) * 0.47f, top, 0.f},
                {0.36f, 0.05f, size.z * 0.7f});
    }
}

void BuildEdge(Engine& engine, const SharedMeshes& meshes, Transform* parent, const LevelData& level,
               const PlaceLook& place) {
    const Vector2 half = level.groundSize * 0.5f;
    // Along x the strips reach the corners; along z they fit between them.
    auto strip = [&](const std::string& name, Vector2 center, Vector2 size, float top, float height) {
        auto& o = Piece(engine, name, parent, meshes.box, place.edge, Shading::Lit);
        o.transform().SetLocalPosition({center.x, top - height * 0.5f, center.y});
        o.transform().SetLocalScale({size.x, height, size.y});
        return &o;
    };
    const float k = kKerbWidth;
    for (float side : {-1.f, 1.f}) {
        strip("Kerb", {0.f, side * (half.y + k * 0.5f)}, {level.groundSize.x + 2.f * k, k}, kKerbHeight, 0.5f);
        strip("Kerb", {side * (half.x + k * 0.5f), 0.f}, {k, level.groundSize.y}, kKerbHeight, 0.5f);
    }
    const float r = kBackdropReach;
    const Vector2 outer = half + Vector2(k);
    for (float side : {-1.f, 1.f}) {
        Paint(*strip("Backdrop", {0.f, side * (outer.y + r * 0.5f)}, {2.f * (outer.x + r), r}, -0.05f, 0.5f),
              place.backdrop);
        Paint(*strip("Backdrop", {side * (outer.x + r * 0.5f), 0.f}, {r, 2.f * outer.y}, -0.05f, 0.5f),
              place.backdrop);
    }
}

} // namespace

const PlaceLook& BuildPlace(Engine& engine, const LevelData& level) {
    const PlaceLook& place = PlaceOf(level.place);
    auto& ground = engine.CreateGameObject("Ground");
    ground.AddComponent<MeshFilter>().mesh = Primitives::Box({level.groundSize.x, 1.f, level.groundSize.y});
    ground.AddComponent<MeshRenderer>();
    Paint(ground, place.floor);
    ground.SetLayer(Layers::kGround);
    ground.transform().SetPosition({0.f, -0.5f, 0.f});
    ground.AddComponent<BoxCollider>().size = {level.groundSize.x, 1.f, level.groundSize.y};

    // The walls and props are the navigation mesh's obstacles, so what blocks sight blocks walking.
    const NavGeometry geometry = LevelDataCheck::Geometry(level);
    for (size_t i = 0; i < level.walls.size(); ++i) {
        const NavBox& box = geometry.obstacles[i];
        auto& wall = engine.CreateGameObject("Wall " + std::to_string(i));
        wall.AddComponent<MeshFilter>().mesh = Primitives::Box(box.size);
        auto& r = wall.AddComponent<MeshRenderer>();
        r.material.color = place.wallTop;
        r.castsShadow = true;
        wall.SetLayer(Layers::kObstacle);
        wall.transform().SetPosition(box.center);
        wall.transform().SetRotation(Math::Euler(0.f, box.yawDegrees, 0.f));
        wall.AddComponent<BoxCollider>().size = box.size;
    }
    std::vector<GameObject*> props;
    for (size_t i = 0; i < level.props.size(); ++i) {
        const NavBox& box = geometry.obstacles[level.walls.size() + i];
        auto& prop = engine.CreateGameObject("Prop " + std::to_string(i));
        prop.SetLayer(Layers::kObstacle);
        prop.transform().SetPosition(box.center);
        prop.transform().SetRotation(Math::Euler(0.f, box.yawDegrees, 0.f));
        prop.AddComponent<BoxCollider>().size = box.size;
        props.push_back(&prop);
    }

    // Everything below is only drawn: no collider, nothing the play reads.
    SharedMeshes meshes;
    auto& dressing = engine.CreateGameObject("Place dressing");
    dressing.SetCosmetic(true);
    Transform* parent = &dressing.transform();
    const std::vector<WallData> obstacles = LevelDataCheck::Obstacles(level);
    for (size_t i = 0; i < level.walls.size(); ++i)
        Dress(engine, meshes, parent, "Wall " + std::to_string(i), obstacles[i], place.wallSide, false);
    for (size_t i = 0; i < level.props.size(); ++i) {
        const PropData& prop = level.props[i];
        const PropLook look = LookOf(prop.kind);
        Dress(engine, meshes, parent, "Prop " + std::to_string(i), obstacles[level.walls.size() + i], look.side,
              look.round);
        auto& detail = engine.CreateGameObject(prop.kind);
        detail.SetCosmetic(true);
        detail.transform().SetParent(&props[i]->transform(), false);
        // The collider sinks a little under the floor; the drawing stands on it.
        const NavBox& box = geometry.obstacles[level.walls.size() + i];
        detail.transform().SetLocalPosition({0.f, obstacles[level.walls.size() + i].center.y - box.center.y, 0.f});
        PropDetail(engine, meshes, detail.transform(), prop, obstacles[level.walls.size() + i].size);
    }
    BuildEdge(engine, meshes, parent, level, place);
    return place;
}

} // namespace qs
