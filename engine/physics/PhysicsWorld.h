#pragma once
// The collision and rigid-body world on Bullet: box, sphere and capsule colliders, exact ray and
// sphere-overlap queries, trigger enter/stay pairs and gravity for dynamic bodies.
// It knows no game objects: callers keep a ColliderId and put their own handle in userData.
// Not thread-safe: queries and changes come from the main thread.

#include "engine/physics/PhysicsTypes.h"

#include <memory>
#include <vector>

namespace qs {

struct PhysicsWorldState;

struct FanShape;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Returns an invalid id (and logs why) when the definition or the pose is unusable.
    ColliderId CreateCollider(const ColliderDef& def, glm::vec3 position, glm::quat rotation);
    void DestroyCollider(ColliderId id);
    bool IsValid(ColliderId id) const;
    int colliderCount() const;

    // Teleports the collider; the rotation is normalised. Dynamic bodies keep their velocity.
    void SetPose(ColliderId id, glm::vec3 position, glm::quat rotation);
    // The object's pose (not the shape centre); for dynamic bodies as integrated by the last Step.
    // Returns false and leaves the outputs alone for an invalid id.
    bool GetPose(ColliderId id, glm::vec3& position, glm::quat& rotation) const;

    // A disabled collider is in no query and no contact; its trigger pairs simply end.
    void SetEnabled(ColliderId id, bool enabled);
    bool enabled(ColliderId id) const;
    // [Limit: 0..31]
    void SetLayer(ColliderId id, int layer);
    // Switching to static or kinematic stops the body; switching to dynamic starts it at rest.
    void SetBodyType(ColliderId id, BodyType body);
    BodyType bodyType(ColliderId id) const;

    // Metres per second; only dynamic bodies move by it, for the others it is ignored and reads zero.
    void SetLinearVelocity(ColliderId id, glm::vec3 velocity);
    glm::vec3 linearVelocity(ColliderId id) const;

    uint64_t userData(ColliderId id) const;
    int layer(ColliderId id) const;
    bool isTrigger(ColliderId id) const;

    // Closest hit along origin + t * direction for 0 <= t <= maxDistance on colliders whose layer bit is
    // in layerMask, triggers included. The direction is normalised here. A collider that contains the
    // origin is not hit (the ray only finds surfaces it enters), so an eye inside its own body sees out.
    // maxDistance: [Limit: >= 0; infinity means 1e6]. hit may be null.
    bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                 RayHit* hit) const;
    // Whether anything is hit, under the same rules as Raycast; stops at the first hit found.
    bool RaycastAny(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask) const;
    // Replaces out with the shapes on the layers whose bounding spheres come within reach of origin,
    // in creation-slot order, for rays from origin tested by RayFan (which puts them nearest first).
    // Reuses out's storage.
    void GatherFan(glm::vec3 origin, float reach, uint32_t layerMask, std::vector<FanShape>& out) const;
    // Replaces out with the colliders whose volume touches the sphere, triggers included, in creation
    // order. radius: [Limit: >= 0]
    void OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask,
                       std::vector<ColliderId>& out) const;

    // One fixed step of dt seconds: integrates dynamic bodies under gravity (-9.81 along y), then
    // collects the trigger pairs. dt: [Limit: > 0]
    void Step(float dt);
    // The trigger pairs of the last Step, ordered by the creation order of a, then of b.
    const std::vector<TriggerContact>& triggerContacts() const { return m_triggerContacts; }

private:
    std::unique_ptr<PhysicsWorldState> m_state;
    std::vector<TriggerContact> m_triggerContacts;
};

} // namespace qs
