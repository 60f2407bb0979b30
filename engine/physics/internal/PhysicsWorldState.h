#pragma once
// Everything PhysicsWorld owns, kept out of the public header so callers never see Bullet.

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/internal/QueryShape.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <utility>
#include <vector>

namespace qs {

struct ColliderSlot {
    uint32_t generation = 1;
    bool alive = false;
    bool enabled = true;
    bool isTrigger = false;
    int layer = 0;
    BodyType body = BodyType::Static;
    float mass = 1.f;
    uint64_t userData = 0;
    // Creation order, never reused, so sorted results stay stable when slots are recycled.
    uint64_t serial = 0;
    // Shape centre relative to the object's position, in the object's rotated frame, already scaled.
    glm::vec3 offset{0.f};
    // The object's pose; Bullet holds the shape centre instead.
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> rigidBody;
};

struct PhysicsWorldState {
    PhysicsWorldState();
    ~PhysicsWorldState();

    // Returns the live slot for id, or null after logging "physics: <operation>: invalid collider id".
    ColliderSlot* Find(ColliderId id, const char* operation);
    const ColliderSlot* Find(ColliderId id, const char* operation) const;

    void AddToWorld(ColliderSlot& slot);
    void RemoveFromWorld(ColliderSlot& slot);
    // Applies mass, flags and activation for the slot's body type.
    void ApplyBodyType(ColliderSlot& slot);
    // Pushes the slot's pose into Bullet and the query shape.
    void WritePose(uint32_t index);
    // Reads a dynamic body's pose back from Bullet after a step.
    void ReadPose(uint32_t index);
    // Copies the slot's layer, or nothing for a slot that is gone or switched off, into fanLayers.
    void WriteFanLayer(uint32_t index);
    // Copies the shape's centre and bounding radius into the fan's arrays.
    void WriteFanBounds(uint32_t index);

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<ColliderSlot> slots;
    // Parallel to slots so the ray walk touches only compact data.
    std::vector<QueryShape> shapes;
    // Parallel to slots too, for the pass a fan makes over every collider (see GatherFan), four at a
    // time: each shape's centre and bounding radius (as in shapes), and its layer's bit, 0 once the slot
    // is gone or off.
    std::vector<float> fanX;
    std::vector<float> fanY;
    std::vector<float> fanZ;
    std::vector<float> fanBound;
    std::vector<uint32_t> fanLayers;
    std::vector<uint32_t> freeSlots;
    uint64_t nextSerial = 1;
    int liveCount = 0;
    // Trigger pairs of the last step as (serial of a, serial of b), sorted.
    std::vector<std::pair<uint64_t, uint64_t>> previousPairs;
    std::vector<std::pair<uint64_t, uint64_t>> currentPairs;
    // Reused by queries and steps so they do not allocate once warmed up.
    std::vector<std::pair<uint64_t, uint32_t>> scratchBySerial;
    std::vector<uint32_t> scratchSlots;
};

} // namespace qs
