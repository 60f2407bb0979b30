/*
 * Advances the rigid bodies by one fixed step, then works out which trigger pairs touch. Bullet
 * moves the bodies first and the dynamic poses are read back; its overlapping bounds pairs are
 * then filtered, tested exactly and sorted by creation serial. Comparing that list with the one
 * kept from the step before tells a new contact from a lasting one, so each step relies on the
 * list its predecessor left.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/internal/PhysicsWorldState.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qs {

namespace {

// Asks Bullet's narrowphase whether two shapes actually touch, not just their bounds.
struct TouchCallback : btCollisionWorld::ContactResultCallback {
    bool touching = false;

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Zero is bare contact and below zero is penetration; a point with a positive distance is
        // a gap and leaves the flag alone.
        if (point.getDistance() <= 0.f) {
            touching = true;
        }
        return 0.f;
    }
};

} // namespace

void PhysicsWorld::Step(float dt) {
    // A refused step returns before anything changes, so triggerContacts() still gives the pairs
    // of the last good step.
    if (!std::isfinite(dt) || dt <= 0.f) {
        Log::Error("physics: Step: time step must be positive, got {}", dt);
        return;
    }
    PhysicsWorldState& state = *m_state;
    // No sub-stepping: the caller already runs fixed steps, so Bullet takes exactly one of dt.
    state.world.stepSimulation(dt, 0, dt);
    for (uint32_t index = 0; index < state.slots.size(); ++index) {
        const ColliderSlot& slot = state.slots[index];
        if (slot.alive && slot.enabled && slot.body == BodyType::Dynamic) {
            state.ReadPose(index);
        }
    }

    // Bounds pairs come from Bullet's broadphase; a pair with no trigger or two static ends never reports.
    auto& pairs = state.currentPairs;
    pairs.clear();
    auto& indices = state.scratchBySerial;
    indices.clear();
    btOverlappingPairCache* cache = state.broadphase.getOverlappingPairCache();
    const int pairCount = cache->getNumOverlappingPairs();
    btBroadphasePair* pairArray = pairCount > 0 ? cache->getOverlappingPairArrayPtr() : nullptr;
    for (int i = 0; i < pairCount; ++i) {
        auto* objectA = static_cast<btCollisionObject*>(pairArray[i].m_pProxy0->m_clientObject);
        auto* objectB = static_cast<btCollisionObject*>(pairArray[i].m_pProxy1->m_clientObject);
        const auto indexA = static_cast<uint32_t>(objectA->getUserIndex());
        const auto indexB = static_cast<uint32_t>(objectB->getUserIndex());
        const ColliderSlot& slotA = state.slots[indexA];
        const ColliderSlot& slotB = state.slots[indexB];
        if (!slotA.isTrigger && !slotB.isTrigger) {
            continue;
        }
        if (slotA.body == BodyType::Static && slotB.body == BodyType::Static) {
            continue;
        }
        TouchCallback touch;
        state.world.contactPairTest(objectA, objectB, touch);
        if (!touch.touching) {
            continue;
        }
        // The lower serial goes first, whichever proxy Bullet lists first: serials 7 and 3 give
        // the pair (3, 7).
        const bool aFirst = slotA.serial < slotB.serial;
        pairs.emplace_back(aFirst ? slotA.serial : slotB.serial, aFirst ? slotB.serial : slotA.serial);
        indices.emplace_back(slotA.serial, indexA);
        indices.emplace_back(slotB.serial, indexB);
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    std::sort(indices.begin(), indices.end());

    // Both ends of every pair were entered in indices, so the search always finds the serial.
    // Index 0 is the smallest partner, so it lands on the first of any repeats.
    auto idOf = [&](uint64_t serial) {
        const auto it = std::lower_bound(indices.begin(), indices.end(), std::make_pair(serial, 0u));
        return ColliderId{it->second, state.slots[it->second].generation};
    };
    m_triggerContacts.clear();
    for (const auto& pair : pairs) {
        // The binary search needs previousPairs sorted, which holds because the sorted list is
        // swapped in below.
        const bool stays = std::binary_search(state.previousPairs.begin(), state.previousPairs.end(), pair);
        m_triggerContacts.push_back(TriggerContact{idOf(pair.first), idOf(pair.second), !stays});
    }
    // The older list becomes the next step's working storage and is cleared there.
    std::swap(state.previousPairs, state.currentPairs);
}

} // namespace qs
