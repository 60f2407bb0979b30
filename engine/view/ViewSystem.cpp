/*
 * Rebuilds one RenderFrame on each Render call by walking the engine's objects and turning each
 * active view component into draw entries, then passes it to the renderer. Render first resets the
 * lists and copies camera, light and fog. AppendComponent then picks the conversion from the
 * component's ViewKind. Lines and trails take slots through NextLine and NextTrail, whose counters
 * must be zeroed before the walk and used to trim the lists after it. The UI appender runs last,
 * on the finished world lists.
 */
#include "engine/view/ViewSystem.h"

#include "engine/core/Engine.h"
#include "engine/view/Camera.h"
#include "engine/view/CharacterModel.h"
#include "engine/view/LineRenderer.h"
#include "engine/view/MeshFilter.h"
#include "engine/view/MeshRenderer.h"
#include "engine/view/ParticleSystem.h"
#include "engine/view/SpriteRenderer.h"
#include "engine/view/TrailRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace qs {

ViewSystem::ViewSystem(Engine& engine) : m_engine(engine) {}

DrawLine& ViewSystem::NextLine() {
    // The list grows only when all its slots are used this frame. That growth can move the
    // elements, so finish with one returned line before asking for the next.
    if (m_lineCount == m_frame.lines.size())
        m_frame.lines.emplace_back();
    DrawLine& line = m_frame.lines[m_lineCount++];
    // Clearing keeps the points' capacity. Width, colour and joins still hold the slot's previous
    // values, so the caller must set all of them.
    line.points.clear();
    return line;
}

DrawTrail& ViewSystem::NextTrail() {
    if (m_trailCount == m_frame.trails.size())
        m_frame.trails.emplace_back();
    DrawTrail& trail = m_frame.trails[m_trailCount++];
    trail.points.clear();
    return trail;
}

// The casts below are unchecked: `kind` must be the one set by the component's own view type, or
// the wrong class would be read.
void ViewSystem::AppendComponent(ViewKind kind, const Component& component) {
    const Transform& transform = component.transform();
    switch (kind) {
    case ViewKind::MeshRenderer: {
        auto& renderer = static_cast<const MeshRenderer&>(component);
        auto* filter = component.GetComponent<MeshFilter>();
        if (!filter || !filter->mesh)
            return;
        const Material& material = renderer.material;
        m_frame.meshes.push_back({filter->mesh, transform.localToWorldMatrix(), material.color,
                                  material.shading, renderer.castsShadow, material.pattern,
                                  material.patternColor, material.mainTextureOffset, material.patternScale});
        return;
    }
    case ViewKind::LineRenderer: {
        auto& renderer = static_cast<const LineRenderer&>(component);
        // Checked before NextLine, so a line too short to draw takes no slot.
        if (renderer.positionCount() < 2)
            return;
        DrawLine& line = NextLine();
        line.width = renderer.width;
        line.color = renderer.color;
        line.roundJoins = renderer.roundJoins;
        if (renderer.useWorldSpace) {
            line.points.assign(renderer.positions().begin(), renderer.positions().end());
        } else {
            glm::mat4 model = transform.localToWorldMatrix();
            for (Vector3 p : renderer.positions())
                line.points.push_back(Vector3(model * glm::vec4(p, 1.f)));
        }
        return;
    }
    case ViewKind::TrailRenderer: {
        auto& renderer = static_cast<const TrailRenderer&>(component);
        const auto& points = renderer.points();
        Vector3 head = transform.position();
        // Recorded points can lag behind the object, so its current position closes the gap. One
        // recorded point plus a different head makes two and is drawn; one point equal to the head
        // stays at one and is skipped.
        bool addHead = points.empty() || points.back().position != head;
        if (points.size() + (addHead ? 1 : 0) < 2)
            return;
        DrawTrail& trail = NextTrail();
        trail.width = renderer.width;
        trail.color = renderer.color;
        for (const auto& p : points)
            trail.points.push_back(p.position);
        if (addHead)
            trail.points.push_back(head);
        return;
    }
    case ViewKind::ParticleSystem: {
        auto& system = static_cast<const ParticleSystem&>(component);
        // A zero or negative lifetime would break the division below, so it counts as one second.
        float life = system.startLifetime > 0.f ? system.startLifetime : 1.f;
        for (const auto& p : system.particles()) {
            // Particles shrink and fade over their life so a burst dissolves instead of popping.
            float left = Math::Clamp01(1.f - p.age / life);
            glm::vec4 color = system.startColor;
            color.a *= left;
            // Size falls to 35% rather than to nothing, while alpha reaches 0. At half life `left`
            // is 0.5, giving 0.675 of the start size and half the alpha.
            m_frame.particles.push_back({p.position, system.startSize * (0.35f + 0.65f * left), color});
        }
        return;
    }
    case ViewKind::SpriteRenderer: {
        auto& sprite = static_cast<const SpriteRenderer&>(component);
        bool decalShape = sprite.shape == SpriteShape::Circle || sprite.shape == SpriteShape::Ring;
        if (sprite.decal || (sprite.onGround && decalShape)) {
            DrawDecal decal;
            // A sprite's face is its local xy plane, as for any sprite; content lays it flat by
            // pitching the object 90 degrees, and a spin about its own z then turns it on the ground.
            static const glm::mat4 kXyToXz =
                glm::mat4_cast(glm::angleAxis(-1.5707964f, glm::vec3(1.f, 0.f, 0.f)));
            // The rotation maps the decal's z axis onto the sprite's y axis, which is why size.y
            // scales z here.
            decal.model =
                glm::scale(transform.localToWorldMatrix() * kXyToXz, {sprite.size.x, 1.f, sprite.size.y});
            decal.color = sprite.color.vec();
            decal.shape = sprite.decal
                              ? *sprite.decal
                              : (sprite.shape == SpriteShape::Ring ? DecalShape::Ring : DecalShape::Circle);
            Vector3 p = transform.position();
            // Without a seed of its own, a splat varies with where it lies.
            decal.seed = sprite.decalSeed != 0.f ? sprite.decalSeed
                                                 : std::abs(std::fmod(p.x * 0.137f + p.z * 0.731f, 1.f));
            // Returning here keeps a decal from also being added as a sprite. Other shapes on the
            // ground go on below.
            m_frame.decals.push_back(decal);
            return;
        }
        Vector3 scale = transform.lossyScale();
        DrawSprite draw;
        draw.position = transform.position();
        draw.size = sprite.size * Vector2(std::abs(scale.x), std::abs(sprite.onGround ? scale.z : scale.y));
        // On the ground the sprite turns with its object; seen from above a clockwise yaw is a negative roll.
        draw.rotationDegrees = sprite.onGround ? -transform.eulerAngles().y : 0.f;
        draw.color = sprite.color.vec();
        draw.shape = sprite.shape;
        m_frame.sprites.push_back(draw);
        return;
    }
    case ViewKind::Character:
        static_cast<const CharacterModel&>(component).AppendDraws(m_frame);
        return;
    case ViewKind::None:
        return;
    }
}

void ViewSystem::Render() {
    m_frame.meshes.clear();
    m_frame.particles.clear();
    m_frame.decals.clear();
    m_frame.sprites.clear();
    m_frame.ui.clear();
    // The line and trail lists are not cleared, as that would free their point vectors; only the
    // counters restart.
    m_lineCount = 0;
    m_trailCount = 0;

    Camera* camera = Camera::main();
    if (camera) {
        // The offset is set before data() is read, so this frame's camera includes it. Advancing
        // comes afterwards, so a new shake is first drawn before any of its time has passed.
        camera->shakeOffset = m_shake.offset();
        m_frame.camera = camera->data();
    } else {
        m_frame.camera = CameraData{};
    }
    // Real time, so a shake still settles while the game is paused.
    m_shake.Advance(m_engine.timeState().unscaledDeltaTime);
    m_frame.light = m_light;
    m_frame.fog = m_fog;
    if (!renderer().drawsFrames()) {
        // Nobody sees this frame: only the camera's shake above has to go on.
        m_frame.lines.clear();
        m_frame.trails.clear();
        renderer().Draw(m_frame);
        return;
    }

    for (const auto& object : m_engine.objects()) {
        if (!object || !object->activeInHierarchy())
            continue;
        for (const auto& component : object->components()) {
            if (!component->enabled())
                continue;
            auto kind = static_cast<ViewKind>(component->systemKind());
            // The kind is tested first, so components with nothing to draw skip the fuller
            // activity check.
            if (kind != ViewKind::None && component->isActiveAndEnabled())
                AppendComponent(kind, *component);
        }
    }
    // Drops slots left from a busier frame: after five lines, a frame with three would otherwise
    // still draw the last two old ones.
    m_frame.lines.resize(m_lineCount);
    m_frame.trails.resize(m_trailCount);

    if (m_uiAppender)
        m_uiAppender(m_frame);
    renderer().Draw(m_frame);
}

} // namespace qs
