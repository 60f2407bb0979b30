/*
 * Watches each guard's active flag from frame to frame and plays the look of a kill when one goes
 * inactive. LateUpdate finds the kills first and then ages slashes, falls, drops and flights, so a
 * new effect takes its first step in the frame that starts it. Slashes, bodies and gems come from
 * pools used in rotation, and a running effect refers to its piece by slot number. A fall also
 * carries the kill's hidden drops, and a diamond that later goes inactive sends a gem to the
 * counter.
 */
#include "game/level/KillFeedback.h"

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/view/Camera.h"
#include "engine/view/MeshRenderer.h"
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

// The drops a kill makes (Player's kill effects), found by their template names.
constexpr std::string_view kDiamondCopy = "Diamond(Clone)";
constexpr std::string_view kSplatCopy = "BloodSplat(Clone)";
// A kill's drops lie at the player, who may have walked on for a frame since.
constexpr float kDropReach = 2.6f;
// Over the bodies, so the streak reads on top of everything.
constexpr float kSlashHeight = 5.5f;
constexpr glm::vec2 kSlashSize{4.2f, 0.5f};
constexpr float kPickupSize = 86.f;

float EaseOut(float t) {
    return 1.f - (1.f - t) * (1.f - t);
}

// Hands out slots in rotation: a pool of 3 gives 0, 1, 2, 0, and an empty pool gives -1. The slot
// may still be in use, so callers erase any running entry with the same number; otherwise two
// entries would drive one piece and the older would switch it off early.
template <class T> int Take(const std::vector<Ref<T>>& pool, int& next) {
    if (pool.empty())
        return -1;
    const int slot = next;
    next = (next + 1) % static_cast<int>(pool.size());
    return slot;
}

} // namespace

// Guards that are null or already inactive here start as false and don't count as kills. A guard
// added to the list afterwards isn't watched, since LateUpdate stops at the shorter list.
void KillFeedback::Start() {
    m_wasActive.clear();
    for (const Ref<GameObject>& guard : Guards)
        m_wasActive.push_back(guard && guard->activeSelf());
}

void KillFeedback::LateUpdate() {
    for (size_t i = 0; i < Guards.size() && i < m_wasActive.size(); ++i) {
        const GameObject* guard = Guards[i].get();
        const bool active = guard && guard->activeSelf();
        // Only the change from active to inactive is a kill. A guard whose object is gone just
        // becomes false, while one switched on again can be counted a second time.
        if (m_wasActive[i] && !active && guard)
            OnKill(*guard);
        m_wasActive[i] = active;
    }
    const float dt = Time::deltaTime();
    StepSlashes(dt);
    StepFalls(dt);
    StepDrops();
    StepFlights(dt);
}

void KillFeedback::OnKill(const GameObject& guard) {
    ++m_kills;
    const Transform& at = guard.transform();
    if (const int slot = Take(Slashes, m_nextSlash); slot >= 0 && Slashes[slot]) {
        SpriteRenderer& slash = *Slashes[slot];
        // Across the body at a slant to its facing, as a blade would pass.
        slash.transform().SetPosition(at.position() + Vector3(0.f, kSlashHeight, 0.f));
        slash.transform().SetRotation(Math::Euler(0.f, at.eulerAngles().y + 40.f, 0.f));
        // Starts with no width; StepSlashes opens it up later in the same LateUpdate.
        slash.size = {0.f, kSlashSize.y};
        slash.gameObject().SetActive(true);
        std::erase_if(m_slashes, [slot](const Effect& e) { return e.slot == slot; });
        m_slashes.push_back({slot, 0.f});
    }
    Falling fall;
    if (const int slot = Take(Falls, m_nextFall); slot >= 0 && Falls[slot]) {
        CharacterModel& body = *Falls[slot];
        if (const auto* model = guard.GetComponent<CharacterModel>()) {
            // Dressed as he was, without the sign over his head.
            body.look = model->currentLook();
            body.scale = model->scale;
            body.outlineWidth = model->outlineWidth;
            body.outlineColor = model->outlineColor;
            body.castsShadow = model->castsShadow;
        }
        body.tint = glm::vec4(1.f);
        body.transform().SetPosition(at.position());
        body.transform().SetRotation(at.rotation());
        body.gameObject().SetActive(true);
        std::erase_if(m_falls, [slot](const Falling& f) { return f.slot == slot; });
        fall.slot = slot;
        fall.start = at.rotation();
    }
    HideDrops(fall);
    // Added even when there is no body and the slot is still -1, because StepFalls needs the entry
    // to bring the hidden drops back.
    m_falls.push_back(std::move(fall));
}

// Finds the drops by name among the engine's active objects, within 2.6 of the player on the
// ground plane, ignoring height. It switches off renderers and leaves the objects active, since
// StepDrops takes an inactive diamond for a collected one.
void KillFeedback::HideDrops(Falling& fall) {
    const Player* p = player.get();
    if (!p)
        return;
    const Vector3 origin = p->transform().position();
    for (const auto& object : gameObject().engine().objects()) {
        if (!object || !object->activeSelf())
            continue;
        const bool diamond = object->name() == kDiamondCopy;
        if (!diamond && object->name() != kSplatCopy)
            continue;
        const Vector3 d = object->transform().position() - origin;
        if (std::sqrt(d.x * d.x + d.z * d.z) > kDropReach)
            continue;
        if (diamond) {
            if (std::none_of(m_diamonds.begin(), m_diamonds.end(),
                             [&](const Ref<GameObject>& g) { return g.get() == object.get(); }))
                m_diamonds.emplace_back(object.get());
            for (Transform* child : object->transform().children())
                if (auto* gem = child->gameObject().GetComponent<MeshRenderer>(); gem && gem->enabled()) {
                    // Only renderers that are on are taken, so one already hidden by an earlier
                    // kill stays with that kill's fall.
                    gem->SetEnabled(false);
                    fall.hidden.emplace_back(gem);
                }
        } else if (auto* sprite = object->GetComponent<SpriteRenderer>(); sprite && sprite->enabled()) {
            sprite->SetEnabled(false);
            fall.hidden.emplace_back(sprite);
        }
    }
}

void KillFeedback::StepSlashes(float dt) {
    for (Effect& e : m_slashes) {
        e.age += dt;
        SpriteRenderer* slash = Slashes[e.slot].get();
        if (!slash)
            continue;
        const float t = std::clamp(e.age / std::max(SlashSeconds, 1e-3f), 0.f, 1.f);
        // Drawn out fast in the first third, then thinning and fading.
        const float reach = EaseOut(std::min(t * 3.f, 1.f));
        // Full strength until t = 0.35, then down to 0 at the end. At t = 0.5 the fade is about
        // 0.77, which gives a thickness of about 0.43 and an alpha of about 0.73.
        const float fade = t < 0.35f ? 1.f : 1.f - (t - 0.35f) / 0.65f;
        slash->size = {kSlashSize.x * reach, kSlashSize.y * (0.4f + 0.6f * fade)};
        slash->color.a = 0.95f * fade;
        if (t >= 1.f)
            slash->gameObject().SetActive(false);
    }
    std::erase_if(m_slashes, [this](const Effect& e) {
        return e.age >= SlashSeconds || !Slashes[e.slot];
    });
}

void KillFeedback::StepFalls(float dt) {
    for (Falling& f : m_falls) {
        f.age += dt;
        const float t = std::clamp(f.age / std::max(FallSeconds, 1e-3f), 0.f, 1.f);
        if (f.slot >= 0) {
            if (CharacterModel* body = Falls[f.slot].get()) {
                // Tips over backwards faster and faster, as a body falls, and lies still a moment.
                body->transform().SetRotation(f.start * Math::Euler(-88.f * t * t, 0.f, 0.f));
                // The body fades in the 0.2 seconds after the fall: with FallSeconds at 0.35, an
                // age of 0.45 leaves it half opaque.
                const float after = std::clamp((f.age - FallSeconds) / 0.2f, 0.f, 1.f);
                body->tint = glm::vec4(1.f, 1.f, 1.f, 1.f - after);
                if (after >= 1.f)
                    body->gameObject().SetActive(false);
            }
        }
        // Runs for entries without a body too. Clearing the list makes this happen once, so a
        // renderer switched off during the fade isn't forced on again.
        if (t >= 1.f) {
            for (const Ref<Component>& hidden : f.hidden)
                if (Component* c = hidden.get())
                    c->SetEnabled(true);
            f.hidden.clear();
        }
    }
    std::erase_if(m_falls, [this](const Falling& f) {
        return f.age >= FallSeconds + 0.2f && f.hidden.empty();
    });
}

void KillFeedback::StepDrops() {
    for (Ref<GameObject>& diamond : m_diamonds) {
        GameObject* d = diamond.get();
        // The gem starts from where the diamond lay; a diamond whose object no longer exists
        // leaves the list without a flight. Clearing the reference lets the erase below remove it,
        // so it launches only once.
        if (d && !d->activeSelf()) {
            Launch(d->transform().position());
            diamond = Ref<GameObject>();
        }
    }
    std::erase_if(m_diamonds, [](const Ref<GameObject>& d) { return !d; });
}

float KillFeedback::CanvasScale() const {
    const GameObject* counter = Counter.get();
    for (const Transform* t = counter ? &counter->transform() : nullptr; t; t = t->parent())
        if (const auto* canvas = t->gameObject().GetComponent<Canvas>())
            return canvas->ScaleFor(Camera::screenSize());
    return 1.f;
}

glm::vec2 KillFeedback::CounterCentre() const {
    const GameObject* counter = Counter.get();
    if (!counter)
        return {0.f, 0.f};
    const Rect r = RectTransform::RectOf(*counter, Camera::screenSize());
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

void KillFeedback::Launch(Vector3 world) {
    const Camera* camera = Camera::main();
    const int slot = Take(Pickups, m_nextPickup);
    if (!camera || slot < 0 || !Pickups[slot])
        return;
    const Vector3 screen = camera->WorldToScreenPoint(world + Vector3(0.f, 0.6f, 0.f));
    const float scale = CanvasScale();
    std::erase_if(m_flights, [slot](const Flight& f) { return f.slot == slot; });
    // Screen pixels are divided by the canvas scale to get canvas units: at scale 2, pixel 600
    // becomes 300. The floor avoids dividing by zero.
    m_flights.push_back({slot, 0.f, glm::vec2(screen.x, screen.y) / std::max(scale, 1e-3f)});
    RectTransform& gem = *Pickups[slot];
    gem.anchoredPosition = m_flights.back().from;
    gem.gameObject().SetActive(true);
}

void KillFeedback::StepFlights(float dt) {
    const glm::vec2 to = CounterCentre();
    for (Flight& f : m_flights) {
        f.age += dt;
        RectTransform* gem = Pickups[f.slot].get();
        if (!gem)
            continue;
        const float t = std::clamp(f.age / std::max(FlySeconds, 1e-3f), 0.f, 1.f);
        // Rises first, then swoops into the counter, shrinking to the coin's size.
        const float e = t * t * (3.f - 2.f * t);
        glm::vec2 p = f.from + (to - f.from) * e;
        // A sideways bow, zero at both ends and 120 units at half time, so it shifts neither the
        // start nor the landing.
        p.x += std::sin(t * 3.1415927f) * 120.f;
        gem->anchoredPosition = p;
        const float size = kPickupSize * (1.f - 0.35f * t);
        gem->sizeDelta = {size, size};
        if (t >= 1.f) {
            gem->gameObject().SetActive(false);
            m_pop = PopSeconds;
            ++m_landed;
        }
    }
    std::erase_if(m_flights, [this](const Flight& f) { return f.age >= FlySeconds || !Pickups[f.slot]; });
    if (Transform* pop = CounterPop.get()) {
        m_pop = std::max(0.f, m_pop - dt);
        // m_pop runs down from PopSeconds to 0, so the sine goes from 0 up to 1 and back, and the
        // scale from 1 to 1.22 and back to 1.
        const float s = 1.f + 0.22f * std::sin(3.1415927f * m_pop / std::max(PopSeconds, 1e-3f));
        pop->SetLocalScale({s, s, 1.f});
    }
}

} // namespace qs
