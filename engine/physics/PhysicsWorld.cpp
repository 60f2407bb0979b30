/*
 * Turns collider definitions into Bullet rigid bodies and keeps a second copy of each shape for
 * queries. Slots, query shapes and fan arrays share one index and grow together, and WritePose and
 * ReadPose update a pose in all of them. An id is a slot index with a generation, and destroying a
 * collider raises the generation so old ids stop matching. Setters find the slot, check the input
 * and log and return before changing anything if either fails. Disabled colliders leave the Bullet
 * world but keep their slot, id and pose.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/PhysicsWorldState.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

// Negative because y points up. PhysicsSystem cancels it with a positive copy of the same number,
// so the two must change together.
constexpr float kGravity = -9.81f;
// Bullet's default margin, shrunk for boxes thinner than it so their outer size stays exact.
constexpr float kBoxMargin = 0.04f;

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(glm::vec3 v) {
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}
bool Finite(glm::quat q) {
    return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w);
}

// Normalises rotation, or logs and returns false when it is not a usable rotation.
bool CheckPose(const char* operation, glm::vec3 position, glm::quat& rotation) {
    // Has to come before the length test: a comparison with NaN is false, so a NaN length would
    // pass as long enough.
    if (!Finite(position) || !Finite(rotation)) {
        Log::Error("physics: {}: position or rotation is not finite", operation);
        return false;
    }
    const float length = glm::length(rotation);
    if (length < 1e-6f) {
        Log::Error("physics: {}: rotation has zero length", operation);
        return false;
    }
    // Writes through the reference, so the caller goes on with a unit rotation: (2, 0, 0, 0)
    // becomes (1, 0, 0, 0).
    rotation /= length;
    return true;
}

bool CheckLayer(const char* operation, int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error("physics: {}: layer {} outside 0..31", operation, layer);
        return false;
    }
    return true;
}

// Layer 3 gives 8. The shift is done unsigned so that layer 31 fits, and the layer must have
// passed CheckLayer, because a shift by 32 or more is undefined.
int LayerGroup(int layer) {
    return static_cast<int>(1u << layer);
}

} // namespace

PhysicsWorldState::PhysicsWorldState() {
    world.setGravity(btVector3(0.f, kGravity, 0.f));
    // Every move outside a step refreshes its own bounds, so sleeping and static ones need no sweep.
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorldState::~PhysicsWorldState() {
    for (ColliderSlot& slot : slots) {
        // Bullet holds plain pointers to the bodies, so they leave its world before they are
        // freed. A destroyed slot has no rigidBody, which RemoveFromWorld would dereference.
        if (slot.alive) {
            RemoveFromWorld(slot);
        }
    }
}

// Logs on failure, so code that merely wants to know whether an id is live uses IsValid. An id (4,
// 2) fails once slot 4 has moved on to generation 3.
ColliderSlot* PhysicsWorldState::Find(ColliderId id, const char* operation) {
    if (id.generation != 0 && id.index < slots.size()) {
        ColliderSlot& slot = slots[id.index];
        if (slot.alive && slot.generation == id.generation) {
            return &slot;
        }
    }
    Log::Error("physics: {}: invalid collider id ({}, {})", operation, id.index, id.generation);
    return nullptr;
}

const ColliderSlot* PhysicsWorldState::Find(ColliderId id, const char* operation) const {
    return const_cast<PhysicsWorldState*>(this)->Find(id, operation);
}

void PhysicsWorldState::AddToWorld(ColliderSlot& slot) {
    // Group and mask are given explicitly because the shorter overload picks its own by static or
    // moving body. With AllFilter as everyone's mask, layers do not stop two colliders from
    // meeting.
    world.addRigidBody(slot.rigidBody.get(), LayerGroup(slot.layer), btBroadphaseProxy::AllFilter);
}

void PhysicsWorldState::RemoveFromWorld(ColliderSlot& slot) {
    // A null broadphase handle means the body is not in the world, as for a disabled collider, so
    // removing it again does nothing.
    if (slot.rigidBody->getBroadphaseHandle() != nullptr) {
        world.removeRigidBody(slot.rigidBody.get());
    }
}

void PhysicsWorldState::ApplyBodyType(ColliderSlot& slot) {
    btRigidBody& rigidBody = *slot.rigidBody;
    // Only the static and kinematic bits are cleared, so a trigger keeps its
    // CF_NO_CONTACT_RESPONSE. The flags are read before setMassProps, which changes the static bit
    // itself.
    int flags = rigidBody.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    // A body starts its new type at rest; motion from before the switch is not carried over.
    rigidBody.setLinearVelocity(btVector3(0.f, 0.f, 0.f));
    rigidBody.setAngularVelocity(btVector3(0.f, 0.f, 0.f));
    rigidBody.clearForces();
    if (slot.body == BodyType::Dynamic) {
        btVector3 inertia(0.f, 0.f, 0.f);
        // The shape spreads the mass: a 12 kg box with half extents 0.5 gets 12 / 12 * (1 + 1) = 2
        // on each axis.
        slot.shape->calculateLocalInertia(slot.mass, inertia);
        rigidBody.setMassProps(slot.mass, inertia);
        rigidBody.setCollisionFlags(flags);
        // Forced, because setActivationState ignores a body in DISABLE_DEACTIVATION, the state a
        // former kinematic body is in.
        rigidBody.forceActivationState(ACTIVE_TAG);
        rigidBody.activate(true);
    } else {
        rigidBody.setMassProps(0.f, btVector3(0.f, 0.f, 0.f));
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (slot.body == BodyType::Kinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        }
        rigidBody.setCollisionFlags(flags);
        // Kinematic bodies are kept awake because game code may move them at any time.
        rigidBody.forceActivationState(slot.body == BodyType::Kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    }
    // setMassProps sets only the local inertia; the world-space tensor is derived from it here.
    rigidBody.updateInertiaTensor();
}

// Bullet places a body by its shape's centre, while the slot stores the object's position. With
// position (0, 1, 0), offset (0.5, 0, 0) and a half turn about y, the centre is (-0.5, 1, 0).
void PhysicsWorldState::WritePose(uint32_t index) {
    ColliderSlot& slot = slots[index];
    const glm::vec3 center = slot.position + slot.rotation * slot.offset;
    const btTransform transform = ToBullet(center, slot.rotation);
    slot.rigidBody->setWorldTransform(transform);
    // Set together with the world transform so that nothing is interpolated from the old place.
    slot.rigidBody->setInterpolationWorldTransform(transform);
    if (slot.rigidBody->getBroadphaseHandle() != nullptr) {
        // Needed because the automatic refresh covers only active bodies; a static one would stay
        // findable at its old place. Outside the world there are no bounds yet, and adding the
        // body computes them.
        world.updateSingleAabb(slot.rigidBody.get());
    }
    shapes[index].center = center;
    shapes[index].axes = glm::mat3_cast(slot.rotation);
    UpdateBounds(shapes[index]);
    WriteFanBounds(index);
}

// The reverse of WritePose: takes the pose Bullet holds and subtracts the rotated offset to get
// the object's position back. The rotation is normalised because the conversion from Bullet's
// matrix can drift.
void PhysicsWorldState::ReadPose(uint32_t index) {
    ColliderSlot& slot = slots[index];
    const btTransform& transform = slot.rigidBody->getWorldTransform();
    slot.rotation = glm::normalize(ToGlm(transform.getRotation()));
    const glm::vec3 center = ToGlm(transform.getOrigin());
    slot.position = center - slot.rotation * slot.offset;
    shapes[index].center = center;
    shapes[index].axes = glm::mat3_cast(slot.rotation);
    UpdateBounds(shapes[index]);
    WriteFanBounds(index);
}

void PhysicsWorldState::WriteFanBounds(uint32_t index) {
    // Copies from the query shape, so it must run after UpdateBounds.
    const QueryShape& shape = shapes[index];
    fanX[index] = shape.center.x;
    fanY[index] = shape.center.y;
    fanZ[index] = shape.center.z;
    fanBound[index] = shape.bound;
}

void PhysicsWorldState::WriteFanLayer(uint32_t index) {
    const ColliderSlot& slot = slots[index];
    // Layer 5 gives 32. A dead or disabled slot gets 0, which matches no layer mask, so this must
    // run after every change to alive, enabled or layer.
    fanLayers[index] = slot.alive && slot.enabled ? 1u << slot.layer : 0u;
}

PhysicsWorld::PhysicsWorld() : m_state(std::make_unique<PhysicsWorldState>()) {}

// Defined here because the unique_ptr needs the complete PhysicsWorldState to delete it.
PhysicsWorld::~PhysicsWorld() = default;

ColliderId PhysicsWorld::CreateCollider(const ColliderDef& def, glm::vec3 position, glm::quat rotation) {
    const char* operation = "CreateCollider";
    // All checks, including those on the shape below, come before a slot is taken, so a refused
    // definition leaves the state as it was and returns an id that tests false.
    if (!CheckPose(operation, position, rotation) || !CheckLayer(operation, def.layer)) {
        return {};
    }
    if (!Finite(def.halfExtents) || !Finite(def.radius) || !Finite(def.height) || !Finite(def.center) ||
        !Finite(def.scale) || !Finite(def.mass)) {
        Log::Error("physics: CreateCollider: definition has a value that is not finite");
        return {};
    }
    // A mirrored scale such as (-2, 1, 1) is used as (2, 1, 1), since shapes need positive sizes.
    const glm::vec3 scale = glm::abs(def.scale);
    if (scale.x <= 0.f || scale.y <= 0.f || scale.z <= 0.f) {
        Log::Error("physics: CreateCollider: scale has a zero axis");
        return {};
    }
    if (def.body == BodyType::Dynamic && def.mass <= 0.f) {
        Log::Error("physics: CreateCollider: dynamic body needs a positive mass, got {}", def.mass);
        return {};
    }

    std::unique_ptr<btCollisionShape> shape;
    QueryShape query;
    switch (def.shape) {
    case ShapeType::Box: {
        if (def.halfExtents.x <= 0.f || def.halfExtents.y <= 0.f || def.halfExtents.z <= 0.f) {
            Log::Error("physics: CreateCollider: box half extents must be positive");
            return {};
        }
        const glm::vec3 half = def.halfExtents * scale;
        auto box = std::make_unique<btBoxShape>(ToBullet(half));
        // Half sizes (0.5, 0.5, 0.01) give min(0.04, 0.005) = 0.005; a box with 0.5 on each axis
        // keeps 0.04.
        box->setMargin(std::min(kBoxMargin, 0.5f * std::min({half.x, half.y, half.z})));
        shape = std::move(box);
        query.type = ShapeType::Box;
        query.size = half;
        break;
    }
    case ShapeType::Sphere:
    case ShapeType::Capsule: {
        if (def.radius <= 0.f || (def.shape == ShapeType::Capsule && def.height <= 0.f)) {
            Log::Error("physics: CreateCollider: radius and height must be positive");
            return {};
        }
        if (def.shape == ShapeType::Sphere) {
            // A radius of 0.5 under scale (1, 3, 2) becomes 1.5, since a Bullet sphere cannot be
            // stretched on one axis.
            const float radius = def.radius * std::max({scale.x, scale.y, scale.z});
            shape = std::make_unique<btSphereShape>(radius);
            query.type = ShapeType::Sphere;
            query.size = glm::vec3(radius, 0.f, 0.f);
            break;
        }
        const float radius = def.radius * std::max(scale.x, scale.z);
        // Bullet wants the length between the cap centres. Radius 0.5 and height 2 under scale (1,
        // 2, 1) give 4 - 1 = 3. Height 0.8 without scaling gives -0.2, so a sphere is built
        // instead.
        const float segment = def.height * scale.y - 2.f * radius;
        if (segment > 0.f) {
            shape = std::make_unique<btCapsuleShape>(radius, segment);
        } else {
            shape = std::make_unique<btSphereShape>(radius);
        }
        query.type = ShapeType::Capsule;
        // The query copy stays a capsule even when Bullet got a sphere; its half segment is then
        // 0.
        query.size = glm::vec3(radius, std::max(segment, 0.f) * 0.5f, 0.f);
        break;
    }
    default:
        Log::Error("physics: CreateCollider: unknown shape type {}", static_cast<int>(def.shape));
        return {};
    }

    PhysicsWorldState& state = *m_state;
    uint32_t index = 0;
    // A new index must be added to the slots, the shapes and each fan array together, or they stop
    // lining up. A reused index has its place in all of them.
    if (!state.freeSlots.empty()) {
        index = state.freeSlots.back();
        state.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(state.slots.size());
        state.slots.emplace_back();
        state.shapes.emplace_back();
        for (std::vector<float>* fan : {&state.fanX, &state.fanY, &state.fanZ, &state.fanBound})
            fan->push_back(0.f);
        state.fanLayers.push_back(0u);
    }
    ColliderSlot& slot = state.slots[index];
    // The fields are set one by one and the slot is not reset, because it must keep the generation
    // that DestroyCollider raised.
    slot.alive = true;
    slot.enabled = true;
    slot.isTrigger = def.isTrigger;
    slot.layer = def.layer;
    slot.body = def.body;
    slot.mass = def.mass;
    slot.userData = def.userData;
    // Indices are reused, so the serial is what tells which of two colliders was created first.
    slot.serial = state.nextSerial++;
    slot.offset = def.center * scale;
    slot.position = position;
    slot.rotation = rotation;
    slot.shape = std::move(shape);
    // Mass 0 is a placeholder until ApplyBodyType sets the real one. There is no motion state, as
    // poses pass through WritePose and ReadPose.
    btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, slot.shape.get());
    slot.rigidBody = std::make_unique<btRigidBody>(info);
    slot.rigidBody->setUserIndex(static_cast<int>(index));
    if (def.isTrigger) {
        slot.rigidBody->setCollisionFlags(slot.rigidBody->getCollisionFlags() |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    // The order matters: WritePose fills in the rest of the query shape, and both body type and
    // pose must be set before AddToWorld, where Bullet sorts the body and computes its first
    // bounds.
    state.shapes[index] = query;
    state.ApplyBodyType(slot);
    state.WritePose(index);
    state.WriteFanLayer(index);
    state.AddToWorld(slot);
    ++state.liveCount;
    return ColliderId{index, slot.generation};
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    ColliderSlot* slot = m_state->Find(id, "DestroyCollider");
    if (slot == nullptr) {
        return;
    }
    // Taken apart from the outside in: the world points to the body, and the body points to the
    // shape.
    m_state->RemoveFromWorld(*slot);
    slot->rigidBody.reset();
    slot->shape.reset();
    slot->alive = false;
    m_state->WriteFanLayer(id.index);
    // Wraps from UINT32_MAX to 1, because generation 0 means no collider.
    slot->generation = slot->generation == UINT32_MAX ? 1 : slot->generation + 1;
    m_state->freeSlots.push_back(id.index);
    --m_state->liveCount;
}

// The silent counterpart of Find. A disabled collider still counts as valid.
bool PhysicsWorld::IsValid(ColliderId id) const {
    return id.generation != 0 && id.index < m_state->slots.size() && m_state->slots[id.index].alive &&
           m_state->slots[id.index].generation == id.generation;
}

int PhysicsWorld::colliderCount() const {
    return m_state->liveCount;
}

void PhysicsWorld::SetPose(ColliderId id, glm::vec3 position, glm::quat rotation) {
    ColliderSlot* slot = m_state->Find(id, "SetPose");
    if (slot == nullptr || !CheckPose("SetPose", position, rotation)) {
        return;
    }
    slot->position = position;
    slot->rotation = rotation;
    m_state->WritePose(id.index);
    if (slot->body == BodyType::Dynamic) {
        // A sleeping body moved into the air would otherwise hang there. Its velocity is kept.
        slot->rigidBody->activate(true);
    }
}

bool PhysicsWorld::GetPose(ColliderId id, glm::vec3& position, glm::quat& rotation) const {
    const ColliderSlot* slot = m_state->Find(id, "GetPose");
    if (slot == nullptr) {
        return false;
    }
    // This is the object's position, not the shape's centre. On failure both outputs are left
    // untouched.
    position = slot->position;
    rotation = slot->rotation;
    return true;
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    ColliderSlot* slot = m_state->Find(id, "SetEnabled");
    // An unchanged value returns early; otherwise enabling twice would add the same body to Bullet
    // twice.
    if (slot == nullptr || slot->enabled == enabled) {
        return;
    }
    slot->enabled = enabled;
    m_state->WriteFanLayer(id.index);
    if (enabled) {
        m_state->WritePose(id.index);
        m_state->AddToWorld(*slot);
        if (slot->body == BodyType::Dynamic) {
            slot->rigidBody->activate(true);
        }
    } else {
        m_state->RemoveFromWorld(*slot);
    }
}

bool PhysicsWorld::enabled(ColliderId id) const {
    const ColliderSlot* slot = m_state->Find(id, "enabled");
    return slot != nullptr && slot->enabled;
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
    ColliderSlot* slot = m_state->Find(id, "SetLayer");
    if (slot == nullptr || !CheckLayer("SetLayer", layer)) {
        return;
    }
    slot->layer = layer;
    m_state->WriteFanLayer(id.index);
    // Changing the group in place saves a remove and add. A disabled collider has no proxy;
    // AddToWorld uses the stored layer when it is enabled again.
    if (btBroadphaseProxy* proxy = slot->rigidBody->getBroadphaseHandle()) {
        proxy->m_collisionFilterGroup = LayerGroup(layer);
    }
}

void PhysicsWorld::SetBodyType(ColliderId id, BodyType body) {
    ColliderSlot* slot = m_state->Find(id, "SetBodyType");
    if (slot == nullptr || slot->body == body) {
        return;
    }
    // Creation accepts any finite mass for a static or kinematic collider, so one made with mass 0
    // is caught here and keeps its old type.
    if (body == BodyType::Dynamic && slot->mass <= 0.f) {
        Log::Error("physics: SetBodyType: dynamic body needs a positive mass, got {}", slot->mass);
        return;
    }
    // Bullet sorts bodies into static and moving ones when they are added, so re-add after the change.
    const bool inWorld = slot->rigidBody->getBroadphaseHandle() != nullptr;
    if (inWorld) {
        m_state->RemoveFromWorld(*slot);
    }
    slot->body = body;
    m_state->ApplyBodyType(*slot);
    // A disabled collider stays out; SetEnabled adds it later with the new type.
    if (inWorld) {
        m_state->AddToWorld(*slot);
    }
}

BodyType PhysicsWorld::bodyType(ColliderId id) const {
    const ColliderSlot* slot = m_state->Find(id, "bodyType");
    return slot != nullptr ? slot->body : BodyType::Static;
}

void PhysicsWorld::SetLinearVelocity(ColliderId id, glm::vec3 velocity) {
    ColliderSlot* slot = m_state->Find(id, "SetLinearVelocity");
    if (slot == nullptr) {
        return;
    }
    if (!Finite(velocity)) {
        Log::Error("physics: SetLinearVelocity: velocity is not finite");
        return;
    }
    // Static and kinematic bodies ignore the call without a log message.
    if (slot->body != BodyType::Dynamic) {
        return;
    }
    slot->rigidBody->setLinearVelocity(ToBullet(velocity));
    // A sleeping body is not moved by the step, so the new velocity would have no effect until
    // something woke it.
    slot->rigidBody->activate(true);
}

glm::vec3 PhysicsWorld::linearVelocity(ColliderId id) const {
    const ColliderSlot* slot = m_state->Find(id, "linearVelocity");
    if (slot == nullptr || slot->body != BodyType::Dynamic) {
        return glm::vec3(0.f);
    }
    return ToGlm(slot->rigidBody->getLinearVelocity());
}

uint64_t PhysicsWorld::userData(ColliderId id) const {
    const ColliderSlot* slot = m_state->Find(id, "userData");
    // The 0 for an invalid id can also be a stored value, so callers that must tell them apart ask
    // IsValid first.
    return slot != nullptr ? slot->userData : 0;
}

int PhysicsWorld::layer(ColliderId id) const {
    const ColliderSlot* slot = m_state->Find(id, "layer");
    return slot != nullptr ? slot->layer : 0;
}

bool PhysicsWorld::isTrigger(ColliderId id) const {
    const ColliderSlot* slot = m_state->Find(id, "isTrigger");
    // An invalid id reads as not a trigger, after Find has logged it.
    return slot != nullptr && slot->isTrigger;
}

} // namespace qs
