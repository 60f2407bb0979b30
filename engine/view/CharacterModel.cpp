#include "engine/view/CharacterModel.h"

#include "engine/core/Log.h"
#include "engine/render/Primitives.h"
#include "engine/view/Animator.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

// Speed (units per second) at which the limbs swing fully.
constexpr float kFullSwingSpeed = 3.f;
// How quickly the swing follows the speed, per second.
constexpr float kSwingEase = 8.f;
// Peak angles, reached when the swing is 1 and the stride is at either end; at swing 0.5 a leg
// reaches 19 degrees.
constexpr float kLegSwingDegrees = 38.f;
constexpr float kArmSwingDegrees = 32.f;

// A shared part and its half size in its own units along x, y and z, which the outline reads, and the
// shape its rim is drawn with: flattened, only a rim's outline shows, so an upright round part's rim is
// a flat disc of a few triangles, a limb's a thin rod and a box's a box.
enum class Rim { Disc, Rod, Box };
struct Part {
    MeshPtr mesh;
    glm::vec3 half;
    Rim rim = Rim::Disc;
};

// A flat disc a unit across on the xz plane, facing up: the rim of an upright round part.
MeshPtr FlatDisc(int segments) {
    auto mesh = std::make_shared<MeshData>();
    mesh->positions.push_back(glm::vec3(0.f));
    for (int i = 0; i < segments; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        mesh->positions.push_back({0.5f * std::cos(a), 0.f, 0.5f * std::sin(a)});
    }
    mesh->normals.assign(mesh->positions.size(), glm::vec3(0.f, 1.f, 0.f));
    for (int i = 0; i < segments; ++i) {
        auto next = static_cast<uint32_t>(1 + (i + 1) % segments);
        mesh->indices.insert(mesh->indices.end(), {0u, next, static_cast<uint32_t>(1 + i)});
    }
    mesh->MarkChanged();
    return mesh;
}

// Round parts go around in few steps: seen from above inside a dark rim, their corners do not show,
// and at this size finer parts would cost the frame more than the characters are worth.
struct Parts {
    Part body{Primitives::Capsule(0.36f, 1.f, 10, 2), {0.36f, 0.5f, 0.36f}};
    Part limb{Primitives::Capsule(0.11f, 0.6f, 6, 1), {0.11f, 0.3f, 0.11f}, Rim::Rod};
    Part head{Primitives::Sphere(0.3f, 10, 5), glm::vec3(0.3f)};
    Part ball{Primitives::Sphere(0.5f, 8, 4), glm::vec3(0.5f)};
    Part box{Primitives::Box(), glm::vec3(0.5f), Rim::Box};
    Part cylinder{Primitives::Cylinder(0.5f, 1.f, 10), glm::vec3(0.5f)};
    Part cone{Primitives::Cone(0.5f, 1.f, 6), glm::vec3(0.5f)};
    // What rims are drawn with, each a unit across: a flat disc, a rod for the limbs, a box.
    MeshPtr rimDisc = FlatDisc(12);
    MeshPtr rimRod = Primitives::Cylinder(0.5f, 1.f, 6);
    MeshPtr rimBox = Primitives::Box();
};

// Built on first use and shared by every character, so drawing copies no mesh.
const Parts& SharedParts() {
    static const Parts parts;
    return parts;
}

// A mesh point v lands at base * (offset + size * v): the size stretches the mesh but not its
// offset.
glm::mat4 At(const glm::mat4& base, glm::vec3 offset, glm::vec3 size = glm::vec3(1.f)) {
    return glm::scale(glm::translate(base, offset), size);
}

// Moves the origin to the pivot before turning, so parts placed below it swing like a pendulum. A
// negative angle carries them forward, towards +z.
glm::mat4 Pitched(const glm::mat4& base, glm::vec3 pivot, float degrees) {
    return glm::rotate(glm::translate(base, pivot), glm::radians(degrees), glm::vec3(1.f, 0.f, 0.f));
}

class Painter {
public:
    Painter(RenderFrame& frame, const Parts& parts, glm::vec4 tint, bool shadow, float outline,
            glm::vec4 outlineColor)
        : m_frame(frame), m_parts(parts), m_tint(tint), m_shadow(shadow), m_outline(outline),
          m_outlineColor(outlineColor) {}

    // A part with its outline: a copy grown by the outline width and flattened just under the part's
    // lowest point, so from above it shows only as a dark rim where nothing else of the character lies.
    void Add(const Part& part, const glm::mat4& model, glm::vec4 color, Shading shading = Shading::Lit) {
        Detail(part, model, color, shading);
        if (m_outline <= 0.f)
            return;
        glm::vec3 axes[3] = {glm::vec3(model[0]), glm::vec3(model[1]), glm::vec3(model[2])};
        glm::vec3 grow(1.f);
        float below = 0.f;
        for (int i = 0; i < 3; ++i) {
            float length = glm::length(axes[i]);
            float half = part.half[i] * length;
            grow[i] = half > 1e-4f ? 1.f + m_outline / half : 1.f;
            below += std::abs(axes[i].y) * part.half[i] * grow[i];
        }
        glm::vec3 centre(model[3]);
        float floorY = centre.y - below - 0.01f;
        // Flattens onto the plane y = floorY; the rim needs no lighting, so the flat copy needs no normals.
        glm::mat4 flatten(1.f);
        flatten[1][1] = 0.f;
        flatten[3][1] = floorY;
        // The rim shapes are a unit across; the part's own mesh is `2 * half` across.
        const MeshPtr& rim = part.rim == Rim::Box   ? m_parts.rimBox
                             : part.rim == Rim::Rod ? m_parts.rimRod
                                                    : m_parts.rimDisc;
        m_frame.meshes.push_back({rim,
                                  flatten * glm::scale(model, grow * part.half * 2.f),
                                  m_outlineColor * glm::vec4(1.f, 1.f, 1.f, m_tint.a), Shading::Unlit, false});
    }
    // A part whose shadow would hide under the body's (an arm, a foot): outlined, casting none.
    void Limb(const Part& part, const glm::mat4& model, glm::vec4 color) {
        bool shadow = m_shadow;
        m_shadow = false;
        Add(part, model, color);
        m_shadow = shadow;
    }
    // A small part inside the silhouette (eyes, bands, a hand), with no outline and no shadow of its own.
    void Detail(const Part& part, const glm::mat4& model, glm::vec4 color, Shading shading = Shading::Lit) {
        m_frame.meshes.push_back({part.mesh, model, color * m_tint, shading, false});
    }

private:
    RenderFrame& m_frame;
    const Parts& m_parts;
    glm::vec4 m_tint;
    bool m_shadow;
    float m_outline;
    glm::vec4 m_outlineColor;
};

// Alpha stays out of the scaling, otherwise a darker shade would also turn see-through.
glm::vec4 Darker(glm::vec4 c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

void AddHeadwear(Painter& paint, const Parts& parts, const glm::mat4& root, const CharacterLook& look) {
    glm::vec4 c = look.headwearColor;
    switch (look.headwear) {
    case Headwear::None:
        return;
    case Headwear::Hood:
        paint.Add(parts.ball, At(root, {0.f, 1.76f, -0.08f}, glm::vec3(0.7f, 0.68f, 0.72f)), c);
        paint.Detail(parts.ball, At(root, {0.f, 1.55f, -0.3f}, glm::vec3(0.5f, 0.3f, 0.3f)), Darker(c, 0.85f));
        return;
    case Headwear::Headband:
        paint.Add(parts.cylinder, At(root, {0.f, 1.8f, 0.f}, {0.62f, 0.09f, 0.62f}), c);
        paint.Detail(parts.box, At(root, {0.08f, 1.74f, -0.38f}, {0.08f, 0.04f, 0.3f}), c);
        paint.Detail(parts.box, At(root, {-0.06f, 1.72f, -0.36f}, {0.08f, 0.04f, 0.26f}), c);
        return;
    case Headwear::WideHat:
        paint.Add(parts.cylinder, At(root, {0.f, 1.93f, 0.f}, {0.95f, 0.05f, 0.95f}), c);
        paint.Detail(parts.cylinder, At(root, {0.f, 2.04f, 0.f}, {0.5f, 0.22f, 0.5f}), Darker(c, 0.85f));
        paint.Detail(parts.cylinder, At(root, {0.f, 1.97f, 0.f}, {0.52f, 0.05f, 0.52f}),
                  {0.25f, 0.15f, 0.08f, 1.f});
        return;
    case Headwear::Cap:
        paint.Add(parts.ball, At(root, {0.f, 1.86f, 0.f}, {0.64f, 0.36f, 0.64f}), c);
        paint.Detail(parts.box, At(root, {0.f, 1.86f, 0.3f}, {0.4f, 0.04f, 0.24f}), Darker(c, 0.8f));
        return;
    case Headwear::HairBun:
        paint.Add(parts.ball, At(root, {0.f, 1.8f, -0.03f}, {0.64f, 0.48f, 0.64f}), c);
        paint.Detail(parts.ball, At(root, {0.f, 2.02f, -0.14f}, glm::vec3(0.28f)), c);
        return;
    case Headwear::Visor:
        paint.Add(parts.box, At(root, {0.f, 1.76f, 0.2f}, {0.5f, 0.1f, 0.24f}), c, Shading::Unlit);
        paint.Detail(parts.cylinder, At(root, {0.14f, 2.08f, -0.04f}, {0.05f, 0.3f, 0.05f}),
                  {0.3f, 0.35f, 0.4f, 1.f});
        paint.Detail(parts.ball, At(root, {0.14f, 2.25f, -0.04f}, glm::vec3(0.1f)), c, Shading::Unlit);
        return;
    case Headwear::Crown:
        paint.Add(parts.cylinder, At(root, {0.f, 1.98f, 0.f}, {0.46f, 0.12f, 0.46f}), c);
        for (int i = 0; i < 5; ++i) {
            float a = glm::radians(72.f * static_cast<float>(i));
            glm::vec3 p{0.2f * std::sin(a), 2.1f, 0.2f * std::cos(a)};
            paint.Detail(parts.cone, At(root, p, {0.1f, 0.16f, 0.1f}), c);
        }
        paint.Detail(parts.ball, At(root, {0.f, 2.0f, 0.23f}, glm::vec3(0.08f)), {0.1f, 0.75f, 0.45f, 1.f});
        return;
    }
}

void AddProp(Painter& paint, const Parts& parts, const glm::mat4& root, const CharacterLook& look,
             float sway) {
    glm::vec4 c = look.propColor;
    switch (look.prop) {
    case CarriedProp::None:
        return;
    case CarriedProp::Backpack:
        paint.Add(parts.box, At(root, {0.f, 1.05f, -0.4f}, {0.5f, 0.55f, 0.24f}), c);
        paint.Detail(parts.box, At(root, {0.f, 1.36f, -0.4f}, {0.44f, 0.08f, 0.22f}), Darker(c, 0.75f));
        return;
    case CarriedProp::Sword: {
        glm::mat4 back =
            glm::rotate(glm::translate(root, {0.f, 1.12f, -0.4f}), glm::radians(40.f), {0.f, 0.f, 1.f});
        paint.Add(parts.box, At(back, {0.f, -0.1f, 0.f}, {0.07f, 1.f, 0.05f}), c);
        paint.Detail(parts.box, At(back, {0.f, 0.43f, 0.f}, {0.22f, 0.05f, 0.08f}), {0.9f, 0.7f, 0.2f, 1.f});
        paint.Detail(parts.box, At(back, {0.f, 0.58f, 0.f}, {0.08f, 0.26f, 0.08f}), {0.15f, 0.12f, 0.12f, 1.f});
        return;
    }
    case CarriedProp::Cape: {
        // The cape lifts behind a running character.
        glm::mat4 cape = Pitched(root, {0.f, 1.42f, -0.34f}, -8.f - 30.f * sway);
        paint.Add(parts.box, At(cape, {0.f, -0.45f, 0.f}, {0.7f, 0.95f, 0.05f}), c);
        return;
    }
    case CarriedProp::Scarf: {
        paint.Add(parts.cylinder, At(root, {0.f, 1.47f, 0.f}, {0.66f, 0.12f, 0.66f}), c);
        glm::mat4 tail = Pitched(root, {0.12f, 1.46f, -0.3f}, -20.f - 50.f * sway);
        paint.Add(parts.box, At(tail, {0.f, -0.2f, 0.f}, {0.14f, 0.42f, 0.04f}), c);
        return;
    }
    case CarriedProp::Gun:
        paint.Add(parts.box, At(root, {0.22f, 1.18f, 0.56f}, {0.13f, 0.16f, 0.56f}), c);
        paint.Detail(parts.box, At(root, {0.22f, 1.06f, 0.46f}, {0.08f, 0.16f, 0.1f}), c);
        return;
    }
}

// The sign over a character's head, `age` seconds after it appeared: a badge of flat sprites facing
// the camera, all drawn with the other sprites in one call.
void AddSign(RenderFrame& frame, const CameraData& camera, CharacterSign sign, float age, glm::vec3 head,
             float size, glm::vec4 rim) {
    if (sign == CharacterSign::None)
        return;
    // It pops in: overshoots a little and settles within a fifth of a second.
    float t = Math::Clamp01(age / 0.2f);
    float pop = (1.f + 0.25f * std::sin(t * 3.14159265f) * (1.f - t)) * (0.4f + 0.6f * std::sqrt(t));
    const glm::vec3 right = camera.rotation * glm::vec3(1.f, 0.f, 0.f);
    const glm::vec3 up = camera.rotation * glm::vec3(0.f, 1.f, 0.f);
    const glm::vec3 toCamera = camera.rotation * glm::vec3(0.f, 0.f, -1.f);
    const glm::vec3 centre = head + up * size;
    const float d = 0.65f * size * pop;
    const bool alarm = sign == CharacterSign::Exclamation;
    const glm::vec4 fill = alarm ? glm::vec4(0.93f, 0.16f, 0.12f, 1.f) : glm::vec4(1.f, 0.83f, 0.2f, 1.f);
    const glm::vec4 ink = alarm ? glm::vec4(1.f) : glm::vec4(0.12f, 0.1f, 0.14f, 1.f);
    int layer = 0;
    // A piece at (x, y) badge diameters from its centre; each lies a little nearer the camera than the last.
    auto piece = [&](glm::vec2 at, glm::vec2 extent, SpriteShape shape, glm::vec4 color) {
        DrawSprite sprite;
        sprite.position = centre + right * (at.x * d) + up * (at.y * d) + toCamera * (0.02f * static_cast<float>(layer++));
        sprite.size = extent * d;
        sprite.color = color;
        sprite.shape = shape;
        frame.sprites.push_back(sprite);
    };
    piece({0.f, 0.f}, glm::vec2(1.f), SpriteShape::Circle, rim);
    piece({0.f, 0.f}, glm::vec2(0.84f), SpriteShape::Circle, fill);
    if (alarm) {
        piece({0.f, 0.08f}, {0.13f, 0.4f}, SpriteShape::Rect, ink);
    } else {
        // The hook: a ring with its lower left covered, running down into a short stem.
        piece({0.f, 0.12f}, glm::vec2(0.44f), SpriteShape::Ring, ink);
        piece({-0.13f, 0.f}, {0.26f, 0.24f}, SpriteShape::Rect, fill);
        piece({0.f, -0.11f}, {0.09f, 0.13f}, SpriteShape::Rect, ink);
    }
    piece({0.f, -0.26f}, glm::vec2(0.13f), SpriteShape::Circle, ink);
}

} // namespace

// Returns the index unchecked: LateUpdate needs the raw value to report it, and currentLook
// replaces a bad one.
int CharacterModel::RequestedLook() const {
    if (auto* animator = GetComponent<Animator>(); animator && animator->runtimeAnimatorController)
        return animator->runtimeAnimatorController->look;
    return look;
}

int CharacterModel::currentLook() const {
    int requested = RequestedLook();
    return CharacterLook::IsValid(requested) ? requested : 0;
}

void CharacterModel::LateUpdate() {
    int requested = RequestedLook();
    if (!CharacterLook::IsValid(requested) && requested != m_reportedBadLook) {
        Log::Error("view: character look {} on '{}' is not 0..{}; drawing look 0", requested,
                   gameObject().name(), CharacterLook::kGuard);
        m_reportedBadLook = requested;
    }
    float speed = 0.f;
    if (auto* animator = GetComponent<Animator>())
        speed = animator->GetFloat("Velocity");
    float target = Math::Clamp01(speed / kFullSwingSpeed);
    float t = 1.f - std::exp(-kSwingEase * Time::deltaTime());
    m_swing += (target - m_swing) * t;
    if (sign != m_shownSign) {
        m_shownSign = sign;
        m_signAge = 0.f;
    } else {
        m_signAge += Time::unscaledDeltaTime();
    }
}

void CharacterModel::AppendDraws(RenderFrame& frame) const {
    const Parts& parts = SharedParts();
    const CharacterLook& lk = CharacterLook::ForIndex(currentLook());
    auto* animator = GetComponent<Animator>();
    float phase = animator ? animator->walkPhase() : 0.f;
    float stride = std::sin(phase);
    float bob = std::abs(std::cos(phase)) * 0.08f * m_swing;

    Painter paint(frame, parts, tint, castsShadow, outlineWidth, outlineColor);
    glm::mat4 root = glm::scale(transform().localToWorldMatrix(), glm::vec3(scale));
    // The upper body bobs twice a stride and rolls a little onto the foot that carries it.
    glm::mat4 upper = glm::rotate(glm::translate(root, {0.f, bob, 0.f}), glm::radians(4.f * m_swing * stride),
                                  glm::vec3(0.f, 0.f, 1.f));

    // Legs swing from the hips; the feet poke out in front of and behind the body seen from above.
    for (int side = -1; side <= 1; side += 2) {
        float angle = -kLegSwingDegrees * m_swing * stride * static_cast<float>(side);
        glm::mat4 leg = Pitched(root, {0.17f * side, 0.6f, 0.f}, angle);
        paint.Detail(parts.limb, At(leg, {0.f, -0.28f, 0.f}), lk.legs);
        paint.Limb(parts.box, At(leg, {0.f, -0.56f, 0.1f}, {0.17f, 0.1f, 0.34f}), Darker(lk.legs, 0.7f));
    }

    paint.Add(parts.body, At(upper, {0.f, 0.98f, 0.f}, {1.22f, 1.f, 1.f}), lk.body);
    // A lighter chest patch shows which way the character faces.
    paint.Detail(parts.ball, At(upper, {0.f, 1.12f, 0.22f}, {0.5f, 0.52f, 0.22f}),
                 glm::mix(lk.body, glm::vec4(1.f), 0.4f));

    for (int side = -1; side <= 1; side += 2) {
        bool holdsGun = lk.aims && side > 0;
        // Hands held a little forward, as when sneaking, so the front reads from above.
        float angle =
            holdsGun ? -80.f : -25.f + kArmSwingDegrees * m_swing * stride * static_cast<float>(side);
        if (lk.aims && side < 0)
            angle = -55.f;
        glm::mat4 arm = Pitched(upper, {0.5f * side, 1.32f, 0.f}, angle);
        paint.Limb(parts.limb, At(arm, {0.f, -0.26f, 0.f}), Darker(lk.body, 0.85f));
        paint.Detail(parts.ball, At(arm, {0.f, -0.56f, 0.f}, glm::vec3(0.2f)), lk.skin);
    }

    paint.Add(parts.head, At(upper, {0.f, 1.74f, 0.04f}, glm::vec3(0.9f)), lk.skin);
    // Eyes and a nose at the front of the head: from above the face marks where he looks.
    for (int side = -1; side <= 1; side += 2)
        paint.Detail(parts.ball, At(upper, {0.1f * side, 1.8f, 0.27f}, glm::vec3(0.09f)),
                     {0.1f, 0.1f, 0.14f, 1.f});
    paint.Detail(parts.ball, At(upper, {0.f, 1.7f, 0.34f}, glm::vec3(0.13f)), Darker(lk.skin, 0.85f));
    if (showsFacing) {
        // An arrow on the ground ahead, turning with him.
        DrawDecal arrow;
        arrow.model = glm::scale(glm::translate(root, {0.f, 0.01f, 1.f}), {0.55f, 1.f, 0.4f});
        arrow.color = facingColor * glm::vec4(1.f, 1.f, 1.f, tint.a);
        arrow.shape = DecalShape::Arrow;
        frame.decals.push_back(arrow);
    }
    AddHeadwear(paint, parts, upper, lk);
    AddProp(paint, parts, upper, lk, m_swing);
    // Over the head, and above it on the screen, clear of the hat.
    glm::vec3 head = transform().position() + glm::vec3(0.f, 2.6f * scale, 0.f);
    AddSign(frame, frame.camera, sign, m_signAge, head, scale, outlineColor);
}

} // namespace qs
