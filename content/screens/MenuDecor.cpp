#include "content/screens/MenuDecor.h"

#include "content/screens/ScreenKit.h"
#include "engine/render/CameraMath.h"
#include "engine/render/Primitives.h"
#include "engine/render/Screen.h"
#include "engine/view/MeshFilter.h"
#include "engine/view/MeshRenderer.h"
#include "game/shell/MatOffset.h"
#include "game/shell/Rotate.h"

#include <cmath>
#include <vector>

namespace qs::screens {
namespace {

constexpr float kPi = 3.14159265f;
// The world lies in front of the camera in layers; farther layers are drawn first.
constexpr float kGlowDepth = 30.f;
constexpr float kRibbonDepth = 20.f;
constexpr float kSunburstDepth = 10.f;

// Triangles facing the camera (the local xy plane), from a list of corners three at a time.
MeshPtr FlatMesh(const std::vector<glm::vec2>& corners) {
    auto mesh = std::make_shared<MeshData>();
    for (glm::vec2 c : corners) {
        mesh->positions.emplace_back(c.x, c.y, 0.f);
        mesh->normals.emplace_back(0.f, 0.f, -1.f);
        mesh->indices.push_back(static_cast<uint32_t>(mesh->indices.size()));
    }
    mesh->MarkChanged();
    return mesh;
}

MeshPtr Disc(float radius, int segments = 64) {
    std::vector<glm::vec2> corners;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2.f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 2.f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        corners.insert(corners.end(), {glm::vec2(0.f), radius * glm::vec2(std::cos(a0), std::sin(a0)),
                                       radius * glm::vec2(std::cos(a1), std::sin(a1))});
    }
    return FlatMesh(corners);
}

// Rays from the centre, each a thin wedge `width` of its share of the circle.
MeshPtr Sunburst(float radius, int rays, float width) {
    std::vector<glm::vec2> corners;
    float half = kPi / static_cast<float>(rays) * width;
    for (int i = 0; i < rays; ++i) {
        float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(rays);
        corners.insert(corners.end(),
                       {glm::vec2(0.f), radius * glm::vec2(std::cos(a - half), std::sin(a - half)),
                        radius * glm::vec2(std::cos(a + half), std::sin(a + half))});
    }
    return FlatMesh(corners);
}

MeshRenderer& Piece(Engine& engine, const std::string& name, MeshPtr mesh, glm::vec3 position,
                    glm::vec4 color) {
    auto& object = engine.CreateGameObject(name);
    object.transform().SetLocalPosition(position);
    object.AddComponent<MeshFilter>().mesh = std::move(mesh);
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.material.color = color;
    renderer.material.shading = Shading::Translucent;
    return renderer;
}

// The menu's canvas on the screen as it is: its size and its safe area, in canvas units.
struct MenuCanvas {
    glm::vec2 size{1080.f, 1920.f};
    Rect safe{0.f, 0.f, 1080.f, 1920.f};

    static MenuCanvas Now() {
        const Rect pixels = Screen::SafeRect();
        CanvasData data;
        data.scaling = CanvasScaling::Expand;
        data.fitArea = {pixels.width, pixels.height};
        const float scale = CameraMath::CanvasScale(Screen::size(), data);
        MenuCanvas c;
        c.size = Screen::size() / scale;
        c.safe = {pixels.x / scale, pixels.y / scale, pixels.width / scale, pixels.height / scale};
        return c;
    }
    // A canvas point as a world position at `depth`: the camera looks at the canvas's centre.
    glm::vec3 World(glm::vec2 canvas, float depth) const {
        return {(canvas.x - size.x * 0.5f) / kMenuWorldScale, (canvas.y - size.y * 0.5f) / kMenuWorldScale, depth};
    }
    // A point of the reference screen that hangs from the safe area's centre.
    glm::vec2 FromCentre(glm::vec2 reference) const {
        return glm::vec2(safe.x + safe.width * 0.5f, safe.y + safe.height * 0.5f) + reference -
               glm::vec2(540.f, 960.f);
    }
    // A point of the reference screen that hangs from the safe area's foot.
    glm::vec2 FromBottom(glm::vec2 reference) const {
        return {safe.x + safe.width * 0.5f + reference.x - 540.f, safe.y + reference.y};
    }
};

glm::vec4 Alpha(glm::vec4 color, float alpha) {
    return {color.r, color.g, color.b, alpha};
}

} // namespace

void MenuDecor(Engine& engine, Camera& camera, UiImage& backdrop, glm::vec2 emblemCentre,
               glm::vec2 ribbonCentre) {
    // The camera clears to the backdrop's colour; the backdrop itself steps aside. It frames the
    // canvas as the screen's shape has it, so the world lines up with the buttons on every shape.
    const MenuCanvas canvas = MenuCanvas::Now();
    camera.orthographicSize = canvas.size.y * 0.5f / kMenuWorldScale;
    camera.transform().SetLocalPosition({0.f, 0.f, 0.f});
    camera.farClipPlane = 60.f;
    backdrop.color.a = 0.f;
    std::string name = backdrop.gameObject().name();
    for (const char* glow : {"GlowTop", "GlowBottom"})
        if (GameObject* g = engine.Find(name + glow))
            g->SetActive(false);
    // The same lamps, in the world.
    Piece(engine, "MenuGlowTop", Disc(450.f / kMenuWorldScale),
          canvas.World(canvas.size - glm::vec2(80.f, 160.f), kGlowDepth), Alpha(kDusk, 0.9f));
    Piece(engine, "MenuGlowBottom", Disc(550.f / kMenuWorldScale), canvas.World({60.f, 220.f}, kGlowDepth),
          Alpha(kDusk, 0.7f));
    const glm::vec2 ribbonAt = canvas.FromBottom(ribbonCentre);
    const glm::vec2 emblemAt = canvas.FromCentre(emblemCentre);

    // A ribbon of soft diagonal stripes, always sliding sideways.
    auto& ribbon = Piece(engine, "MenuRibbon", Primitives::Quad({11.6f, 3.1f}),
                         canvas.World(ribbonAt, kRibbonDepth), Alpha(kDusk, 0.75f));
    ribbon.material.pattern = MeshPattern::DiagonalStripes;
    ribbon.material.patternColor = glm::vec4(0.2f, 0.24f, 0.4f, 0.75f);
    ribbon.material.patternScale = 1.4f;
    auto& scroll = ribbon.gameObject().AddComponent<MatOffset>();
    scroll.mat = &ribbon;
    scroll.speed = 0.35f;
    for (float edge : {-1.f, 1.f})
        Piece(engine, edge < 0.f ? "MenuRibbonEdgeLow" : "MenuRibbonEdgeHigh",
              Primitives::Quad({11.6f, 0.07f}),
              canvas.World(ribbonAt + glm::vec2(0.f, edge * 155.f), kRibbonDepth - 1.f), Alpha(kGold, 0.55f));

    // Two sunbursts behind the emblem, turning slowly against each other.
    struct Burst {
        const char* name;
        float radius;
        int rays;
        float alpha;
        float speed;
    };
    for (Burst b :
         {Burst{"MenuSunburst", 340.f, 16, 0.1f, 9.f}, Burst{"MenuSunburstInner", 290.f, 12, 0.08f, -14.f}}) {
        auto& burst = Piece(engine, b.name, Sunburst(b.radius / kMenuWorldScale, b.rays, 0.42f),
                            canvas.World(emblemAt, kSunburstDepth), Alpha(kGold, b.alpha));
        auto& rotate = burst.gameObject().AddComponent<Rotate>();
        rotate.speed = b.speed;
        rotate.direction = Rotate::Direction::Z;
    }
}

} // namespace qs::screens
