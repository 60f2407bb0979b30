/*
 * Eases a walk-swing amount and turns it, with the chosen look, into tinted simple shapes in the
 * frame. LateUpdate moves m_swing towards the Animator's speed; AppendDraws only reads it,
 * together with the Animator's walk phase, so drawing changes no character state. The legs hang
 * from a root frame, while the other parts hang from an upper frame that bobs. Every shape passes
 * through Painter, which applies the tint and the shadow flag. Offsets are in model units, with
 * the origin at the feet, y up and the face towards +z.
 */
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

struct Parts {
    MeshPtr body = Primitives::Capsule(0.36f, 1.f, 20, 6);
    MeshPtr limb = Primitives::Capsule(0.11f, 0.6f, 10, 3);
    MeshPtr head = Primitives::Sphere(0.3f, 20, 12);
    MeshPtr ball = Primitives::Sphere(0.5f, 14, 8);
    MeshPtr box = Primitives::Box();
    MeshPtr cylinder = Primitives::Cylinder(0.5f, 1.f, 20);
    MeshPtr cone = Primitives::Cone(0.5f, 1.f, 10);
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

// Lives for one AppendDraws call, as it keeps a reference to the frame. The tint multiplies alpha
// too, so a tint alpha of 0.5 makes an opaque part half transparent.
class Painter {
public:
    Painter(RenderFrame& frame, glm::vec4 tint, bool shadow)
        : m_frame(frame), m_tint(tint), m_shadow(shadow) {}
    void Add(const MeshPtr& mesh, const glm::mat4& model, glm::vec4 color, Shading shading = Shading::Lit) {
        m_frame.meshes.push_back({mesh, model, color * m_tint, shading, m_shadow});
    }

private:
    RenderFrame& m_frame;
    glm::vec4 m_tint;
    bool m_shadow;
};

// Alpha stays out of the scaling, otherwise a darker shade would also turn see-through.
glm::vec4 Darker(glm::vec4 c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// The head is a ball of radius 0.3 * 0.9 = 0.27 centred at height 1.74. Anything that wraps it
// must be wider than 0.54, as the 0.62 headband is, or it disappears inside the head.
void AddHeadwear(Painter& paint, const Parts& parts, const glm::mat4& root, const CharacterLook& look) {
    glm::vec4 c = look.headwearColor;
    switch (look.headwear) {
    case Headwear::None:
        return;
    case Headwear::Hood:
        paint.Add(parts.ball, At(root, {0.f, 1.76f, -0.08f}, glm::vec3(0.7f, 0.68f, 0.72f)), c);
        paint.Add(parts.ball, At(root, {0.f, 1.55f, -0.3f}, glm::vec3(0.5f, 0.3f, 0.3f)), Darker(c, 0.85f));
        return;
    case Headwear::Headband:
        paint.Add(parts.cylinder, At(root, {0.f, 1.8f, 0.f}, {0.62f, 0.09f, 0.62f}), c);
        paint.Add(parts.box, At(root, {0.08f, 1.74f, -0.38f}, {0.08f, 0.04f, 0.3f}), c);
        paint.Add(parts.box, At(root, {-0.06f, 1.72f, -0.36f}, {0.08f, 0.04f, 0.26f}), c);
        return;
    case Headwear::WideHat:
        paint.Add(parts.cylinder, At(root, {0.f, 1.93f, 0.f}, {0.95f, 0.05f, 0.95f}), c);
        paint.Add(parts.cylinder, At(root, {0.f, 2.04f, 0.f}, {0.5f, 0.22f, 0.5f}), Darker(c, 0.85f));
        // The band is 0.52 across against 0.5 for the crown of the hat, so it stands out 0.01 all
        // round instead of sharing a surface with it.
        paint.Add(parts.cylinder, At(root, {0.f, 1.97f, 0.f}, {0.52f, 0.05f, 0.52f}),
                  {0.25f, 0.15f, 0.08f, 1.f});
        return;
    case Headwear::Cap:
        paint.Add(parts.ball, At(root, {0.f, 1.86f, 0.f}, {0.64f, 0.36f, 0.64f}), c);
        paint.Add(parts.box, At(root, {0.f, 1.86f, 0.3f}, {0.4f, 0.04f, 0.24f}), Darker(c, 0.8f));
        return;
    case Headwear::HairBun:
        paint.Add(parts.ball, At(root, {0.f, 1.8f, -0.03f}, {0.64f, 0.48f, 0.64f}), c);
        paint.Add(parts.ball, At(root, {0.f, 2.02f, -0.14f}, glm::vec3(0.28f)), c);
        return;
    case Headwear::Visor:
        paint.Add(parts.box, At(root, {0.f, 1.76f, 0.2f}, {0.5f, 0.1f, 0.24f}), c, Shading::Unlit);
        paint.Add(parts.cylinder, At(root, {0.14f, 2.08f, -0.04f}, {0.05f, 0.3f, 0.05f}),
                  {0.3f, 0.35f, 0.4f, 1.f});
        paint.Add(parts.ball, At(root, {0.14f, 2.25f, -0.04f}, glm::vec3(0.1f)), c, Shading::Unlit);
        return;
    case Headwear::Crown:
        paint.Add(parts.cylinder, At(root, {0.f, 1.98f, 0.f}, {0.46f, 0.12f, 0.46f}), c);
        // Five points 72 degrees apart on a circle of radius 0.2, the first at the front: i = 0
        // gives z = 0.2, i = 1 gives about (0.19, 0.06).
        for (int i = 0; i < 5; ++i) {
            float a = glm::radians(72.f * static_cast<float>(i));
            glm::vec3 p{0.2f * std::sin(a), 2.1f, 0.2f * std::cos(a)};
            paint.Add(parts.cone, At(root, p, {0.1f, 0.16f, 0.1f}), c);
        }
        // The jewel's centre lies on the band's front edge (0.46 / 2 = 0.23), so half of it shows.
        paint.Add(parts.ball, At(root, {0.f, 2.0f, 0.23f}, glm::vec3(0.08f)), {0.9f, 0.1f, 0.2f, 1.f});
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
        paint.Add(parts.box, At(root, {0.f, 1.36f, -0.4f}, {0.44f, 0.08f, 0.22f}), Darker(c, 0.75f));
        return;
    case CarriedProp::Sword: {
        // Blade, guard and grip share this tilted frame, so the sword can be moved or turned here
        // without touching its pieces.
        glm::mat4 back =
            glm::rotate(glm::translate(root, {0.f, 1.12f, -0.4f}), glm::radians(40.f), {0.f, 0.f, 1.f});
        paint.Add(parts.box, At(back, {0.f, -0.1f, 0.f}, {0.07f, 1.f, 0.05f}), c);
        paint.Add(parts.box, At(back, {0.f, 0.43f, 0.f}, {0.22f, 0.05f, 0.08f}), {0.9f, 0.7f, 0.2f, 1.f});
        paint.Add(parts.box, At(back, {0.f, 0.58f, 0.f}, {0.08f, 0.26f, 0.08f}), {0.15f, 0.12f, 0.12f, 1.f});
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
        // The gun is placed in the body's frame, not the arm's, so changing the aiming angles in
        // AppendDraws does not move it.
        paint.Add(parts.box, At(root, {0.22f, 1.18f, 0.62f}, {0.13f, 0.16f, 0.62f}), c);
        paint.Add(parts.box, At(root, {0.22f, 1.06f, 0.46f}, {0.08f, 0.16f, 0.1f}), c);
        return;
    }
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
    // Remembering the last bad index logs a look stuck at 9 once instead of every frame; a change
    // to 10 is logged again.
    if (!CharacterLook::IsValid(requested) && requested != m_reportedBadLook) {
        Log::Error("view: character look {} on '{}' is not 0..{}; drawing look 0", requested,
                   gameObject().name(), CharacterLook::kGuard);
        m_reportedBadLook = requested;
    }
    float speed = 0.f;
    if (auto* animator = GetComponent<Animator>())
        speed = animator->GetFloat("Velocity");
    // Speeds above kFullSwingSpeed add nothing: 1.5 gives 0.5, while 3 and 6 both give 1.
    float target = Math::Clamp01(speed / kFullSwingSpeed);
    // Exponential easing closes the same share of the gap over a given time at any frame rate,
    // about 12% in a step of 1/60 s. The factor stays below 1, so the swing cannot overshoot, and
    // a zero step leaves it alone.
    float t = 1.f - std::exp(-kSwingEase * Time::deltaTime());
    m_swing += (target - m_swing) * t;
}

void CharacterModel::AppendDraws(RenderFrame& frame) const {
    const Parts& parts = SharedParts();
    const CharacterLook& lk = CharacterLook::ForIndex(currentLook());
    auto* animator = GetComponent<Animator>();
    float phase = animator ? animator->walkPhase() : 0.f;
    float stride = std::sin(phase);
    // The body is highest as the legs pass each other (phase 0, stride 0) and lowest at full
    // stride, so it rises twice per walk cycle.
    float bob = std::abs(std::cos(phase)) * 0.06f * m_swing;

    Painter paint(frame, tint, castsShadow);
    glm::mat4 root = glm::scale(transform().localToWorldMatrix(), glm::vec3(scale));
    // Only the upper frame bobs; with the legs on it too, the feet would leave the ground at each
    // step.
    glm::mat4 upper = glm::translate(root, {0.f, bob, 0.f});

    // Legs swing from the hips; the feet poke out in front of and behind the body seen from above.
    for (int side = -1; side <= 1; side += 2) {
        // The side flips the sign, so the legs move in opposition. At full swing and stride 1 the
        // +x leg is at -38 degrees, forward.
        float angle = -kLegSwingDegrees * m_swing * stride * static_cast<float>(side);
        glm::mat4 leg = Pitched(root, {0.17f * side, 0.6f, 0.f}, angle);
        paint.Add(parts.limb, At(leg, {0.f, -0.28f, 0.f}), lk.legs);
        paint.Add(parts.box, At(leg, {0.f, -0.56f, 0.07f}, {0.16f, 0.1f, 0.3f}), Darker(lk.legs, 0.7f));
    }

    paint.Add(parts.body, At(upper, {0.f, 0.98f, 0.f}, {1.22f, 1.f, 0.9f}), lk.body);
    // A lighter chest patch shows which way the character faces.
    paint.Add(parts.ball, At(upper, {0.f, 1.1f, 0.22f}, {0.5f, 0.5f, 0.2f}),
              glm::mix(lk.body, glm::vec4(1.f), 0.35f));

    for (int side = -1; side <= 1; side += 2) {
        bool holdsGun = lk.aims && side > 0;
        // The sign is opposite to the legs', so each arm swings against the leg on its own side.
        // The aiming pose depends on `aims` alone, whatever the prop, and ignores the walk.
        float angle = holdsGun ? -80.f : kArmSwingDegrees * m_swing * stride * static_cast<float>(side);
        if (lk.aims && side < 0)
            angle = -55.f;
        glm::mat4 arm = Pitched(upper, {0.5f * side, 1.32f, 0.f}, angle);
        paint.Add(parts.limb, At(arm, {0.f, -0.26f, 0.f}), Darker(lk.body, 0.85f));
        paint.Add(parts.ball, At(arm, {0.f, -0.56f, 0.f}, glm::vec3(0.2f)), lk.skin);
    }

    paint.Add(parts.head, At(upper, {0.f, 1.74f, 0.02f}, glm::vec3(0.9f)), lk.skin);
    for (int side = -1; side <= 1; side += 2)
        paint.Add(parts.ball, At(upper, {0.09f * side, 1.77f, 0.26f}, glm::vec3(0.07f)),
                  {0.1f, 0.1f, 0.14f, 1.f});
    AddHeadwear(paint, parts, upper, lk);
    AddProp(paint, parts, upper, lk, m_swing);
}

} // namespace qs
