#pragma once
// Scene queries against the running engine's physics world.

#include "engine/core/Math.h"

#include <limits>
#include <vector>

namespace qs {

class Collider;
class Transform;

struct RaycastHit {
    Vector3 point{0.f};
    Vector3 normal{0.f};
    float distance = 0.f;
    Collider* collider = nullptr;
    // The struck collider's transform. Only valid when collider is set.
    Transform& transform() const;
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::max();
    static constexpr unsigned kAllLayers = 0xFFFFFFFFu;

    // Closest hit within maxDistance on the layers in layerMask.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        unsigned layerMask = kAllLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        unsigned layerMask = kAllLayers);
    // Whether anything is struck.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                        unsigned layerMask = kAllLayers);
    // Colliders whose volume overlaps the sphere, in a stable order.
    static std::vector<Collider*> OverlapSphere(Vector3 position, float radius,
                                                unsigned layerMask = kAllLayers);
    // The same into out, whose storage is reused.
    static void OverlapSphere(Vector3 position, float radius, unsigned layerMask,
                              std::vector<Collider*>& out);
    // Pushes moved colliders to the world now; queries already do this whenever a transform changed.
    static void SyncTransforms();
};

} // namespace qs
