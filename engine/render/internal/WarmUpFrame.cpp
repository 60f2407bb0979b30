/*
 * Builds a fixed list of tiny frames, each exercising a different group of draw paths, for a
 * caller to render one by one. The constructor makes a few sample meshes, then spreads copies of
 * them over the steps, so the same box, floor and glass serve both the clear and the fogged
 * frames. Callers fetch the steps by index until they get null.
 */
#include "engine/render/internal/WarmUpFrame.h"

#include "engine/render/Primitives.h"

#include <glm/gtc/matrix_transform.hpp>

namespace qs {

namespace {

RenderFrame Empty() {
    RenderFrame frame;
    // Straight down on the ground plane, as a level's camera looks.
    frame.camera.position = {0.f, 20.f, 0.f};
    // A quarter turn about x takes (0, 0, 1) to (0, -1, 0), so this looks down for a camera whose
    // unrotated view is along +z.
    frame.camera.rotation = glm::angleAxis(glm::radians(90.f), glm::vec3(1.f, 0.f, 0.f));
    frame.camera.orthographicSize = 5.f;
    return frame;
}

} // namespace

WarmUpFrame::WarmUpFrame() {
    glm::mat4 raised = glm::translate(glm::mat4(1.f), glm::vec3(0.f, 0.5f, 0.f));
    glm::mat4 lifted = glm::translate(glm::mat4(1.f), glm::vec3(0.f, 0.03f, 0.f));
    glm::vec4 seeThrough{1.f, 1.f, 1.f, 0.5f};
    DrawMesh box{.mesh = Primitives::Box(), .model = raised, .castsShadow = true};
    DrawMesh sphere{.mesh = Primitives::Sphere(0.5f, 8, 6),
                    .model = raised,
                    .shading = Shading::Unlit,
                    .castsShadow = true,
                    .pattern = MeshPattern::DiagonalStripes};
    DrawMesh floor{.mesh = Primitives::Plane(glm::vec2(4.f)), .pattern = MeshPattern::Tiles};
    MeshPtr cylinder = Primitives::Cylinder(0.5f, 1.f, 8);
    DrawMesh glass{.mesh = cylinder, .color = seeThrough, .shading = Shading::Translucent};
    DrawMesh stripedGlass{.mesh = cylinder,
                          .color = seeThrough,
                          .shading = Shading::Translucent,
                          .pattern = MeshPattern::DiagonalStripes};
    DrawMesh area{.mesh = Primitives::Sector(3.f, 60.f, 8),
                  .model = lifted,
                  .color = {1.f, 0.9f, 0.5f, 0.4f},
                  .shading = Shading::Area,
                  .patternScale = 1.f / 3.f};

    m_steps.emplace_back(Empty()).meshes = {box};
    m_steps.emplace_back(Empty()).meshes = {floor, sphere};
    m_steps.emplace_back(Empty()).meshes = {glass, stripedGlass};
    m_steps.emplace_back(Empty()).meshes = {area};
    // A reference into m_steps lasts only until the next emplace_back, which may move the vector's
    // elements, so each step is filled before another is added.
    RenderFrame& effects = m_steps.emplace_back(Empty());
    effects.decals.push_back({.model = lifted, .shape = DecalShape::Ring});
    // One bent line with round joins and one straight line with the defaults, so both ribbon
    // settings are drawn.
    effects.lines.push_back({.points = {{-1.f, 0.1f, 0.f}, {0.f, 0.1f, 1.f}, {1.f, 0.1f, 0.f}}, .roundJoins = true});
    effects.lines.push_back({.points = {{-1.f, 0.1f, -1.f}, {1.f, 0.1f, -1.f}}});
    effects.trails.push_back({.points = {{0.f, 0.2f, -1.f}, {0.f, 0.2f, 1.f}}});
    effects.particles.push_back({.position = {0.f, 0.5f, 0.f}});
    effects.sprites.push_back({.position = {0.f, 1.f, 0.f}, .shape = SpriteShape::Star});
    // The fogged programs, opaque and see-through, a step each: no content has fog yet, but the first
    // that does should not pay for them either.
    RenderFrame& fogged = m_steps.emplace_back(Empty());
    fogged.fog.enabled = true;
    fogged.meshes = {box, floor, sphere};
    RenderFrame& foggedGlass = m_steps.emplace_back(Empty());
    foggedGlass.fog.enabled = true;
    foggedGlass.meshes = {glass, stripedGlass};
}

// Seven steps are built, so indices 0 to 6 give a frame and 7 gives null. The pointer refers to
// this object's own vector and must not outlive it.
const RenderFrame* WarmUpFrame::step(size_t index) const {
    return index < m_steps.size() ? &m_steps[index] : nullptr;
}

} // namespace qs
