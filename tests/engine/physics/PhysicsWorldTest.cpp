/*
 * Checks the physics world directly, through collider ids and explicit steps, with no game objects
 * involved. Expected values come from hand-worked geometry or from a separate calculation inside
 * the test, such as a ray march or plain distances between spheres. Queries must see a changed
 * pose, layer or enabled state at once, while trigger contacts describe the latest step and so
 * need a Step before they are read. Ids are compared throughout, because result order and the
 * reuse of storage slots are part of what is tested.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace qs {
namespace {

// Tolerance for ray results that have an exact geometric answer; resting bodies get wider ones.
constexpr float kExact = 1e-4f;
// Fifty steps make one simulated second, so the 200 steps used further down are 4 seconds.
constexpr float kStep = 0.02f;

// Takes degrees. GLM's constructor from three angles turns about x first, then y, then z.
glm::quat Euler(float xDeg, float yDeg, float zDeg) {
    return glm::quat(glm::radians(glm::vec3(xDeg, yDeg, zDeg)));
}

// The tolerance applies to each axis by itself, not to the distance between the points.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class PhysicsWorldTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }

    // Takes half extents, so 0.5 makes a cube of edge 1. GLM's quaternion constructor takes w
    // first, which makes the default rotation the identity.
    ColliderId Box(glm::vec3 half, glm::vec3 position, glm::quat rotation = glm::quat(1.f, 0.f, 0.f, 0.f),
                   int layer = 0) {
        ColliderDef def;
        def.shape = ShapeType::Box;
        def.halfExtents = half;
        def.layer = layer;
        return world.CreateCollider(def, position, rotation);
    }

    ColliderId Sphere(float radius, glm::vec3 position, BodyType body = BodyType::Static,
                      bool trigger = false) {
        ColliderDef def;
        def.shape = ShapeType::Sphere;
        def.radius = radius;
        def.body = body;
        def.isTrigger = trigger;
        return world.CreateCollider(def, position, glm::quat(1.f, 0.f, 0.f, 0.f));
    }

    // The height includes both round caps: height 3 with radius 0.5 leaves a core segment of 3 - 2
    // * 0.5 = 2 along local y.
    ColliderId Capsule(float radius, float height, glm::vec3 position, glm::quat rotation) {
        ColliderDef def;
        def.shape = ShapeType::Capsule;
        def.radius = radius;
        def.height = height;
        return world.CreateCollider(def, position, rotation);
    }

    void StepTimes(int count) {
        for (int i = 0; i < count; ++i) {
            world.Step(kStep);
        }
    }

    PhysicsWorld world;
};

// Rays aimed at points on a box's surface (in the box's frame) from 5 units away; corners and edges
// are where an approximate ray test misses.
struct BoxRayCase {
    const char* name;
    glm::vec3 localTarget;
    // Need not be of unit length; the test normalises it before use.
    glm::vec3 localDir;
    bool hits;
    // Zero where several faces meet and any of them is a right answer.
    glm::vec3 localNormal;
};

TEST_F(PhysicsWorldTest, RayHitsBoxFacesEdgesAndCornersExactly) {
    const glm::vec3 half{1.f, 0.5f, 2.f};
    // The misses are 0.001 outside the box. In "just past edge" the ray keeps x + y = 1.502 while
    // the box never exceeds 1 + 0.5 = 1.5, so it passes about 0.0014 from the edge.
    const BoxRayCase cases[] = {
        {"face +x", {1.f, 0.1f, 0.3f}, {-1.f, 0.f, 0.f}, true, {1.f, 0.f, 0.f}},
        {"face -z oblique", {0.2f, -0.3f, -2.f}, {0.3f, 0.2f, 1.f}, true, {0.f, 0.f, -1.f}},
        {"corner diagonal", {1.f, 0.5f, 2.f}, {-1.f, -1.f, -1.f}, true, {}},
        {"corner steep", {-1.f, 0.5f, -2.f}, {0.2f, -1.f, 0.1f}, true, {}},
        {"edge x-y", {1.f, 0.5f, 0.7f}, {-1.f, -1.f, 0.f}, true, {}},
        {"edge y-z", {0.4f, -0.5f, 2.f}, {0.f, 2.f, -1.f}, true, {}},
        {"just inside corner", {0.999f, 0.499f, 2.f}, {0.f, 0.f, -1.f}, true, {0.f, 0.f, 1.f}},
        {"just past corner x", {1.001f, 0.499f, 2.f}, {0.f, 0.f, -1.f}, false, {}},
        {"just past corner y", {0.999f, 0.501f, 2.f}, {0.f, 0.f, -1.f}, false, {}},
        {"just past edge", {1.f + 1e-3f, 0.5f + 1e-3f, 0.f}, {-1.f, 1.f, 0.f}, false, {}},
    };
    const glm::vec3 center{3.f, 1.f, -2.f};
    for (const glm::quat rotation :
         {glm::quat(1.f, 0.f, 0.f, 0.f), Euler(20.f, 35.f, -10.f), Euler(0.f, 90.f, 0.f)}) {
        // A world of its own per rotation, so the box from the previous rotation cannot be hit.
        // The definition leaves the shape at its default, which the test relies on being a box.
        PhysicsWorld local;
        ColliderDef def;
        def.halfExtents = half;
        const ColliderId box = local.CreateCollider(def, center, rotation);
        for (const BoxRayCase& c : cases) {
            const glm::vec3 dir = rotation * glm::normalize(c.localDir);
            const glm::vec3 target = center + rotation * c.localTarget;
            // Backing off 5 units along the unit direction makes the expected distance 5 and the
            // expected point the target itself, whatever the rotation.
            const glm::vec3 origin = target - dir * 5.f;
            RayHit hit;
            const bool hits = local.Raycast(origin, dir, 10.f, kAllLayers, &hit);
            ASSERT_EQ(hits, c.hits) << c.name;
            // The yes-or-no query must agree with the full one, also where a ray meets a corner or
            // an edge.
            EXPECT_EQ(local.RaycastAny(origin, dir, 10.f, kAllLayers), c.hits) << c.name;
            if (!hits) {
                continue;
            }
            EXPECT_EQ(hit.collider, box) << c.name;
            EXPECT_NEAR(hit.distance, 5.f, kExact) << c.name;
            ExpectNear(hit.point, target, kExact, c.name);
            // The normal must face the incoming ray, also at corners where no particular face is
            // demanded.
            EXPECT_LT(glm::dot(hit.normal, dir), 0.f) << c.name;
            if (c.localNormal != glm::vec3(0.f)) {
                ExpectNear(hit.normal, rotation * c.localNormal, kExact, c.name);
            } else {
                // Back in the box's frame, a face normal has one component of size 1 and the rest
                // 0. A normal blended from three faces would have about 0.58 in each and fail.
                const glm::vec3 local = glm::abs(glm::inverse(rotation) * hit.normal);
                EXPECT_NEAR(std::max({local.x, local.y, local.z}), 1.f, kExact) << c.name;
            }
        }
    }
}

// Independent oracle: march along the ray until within radius of the capsule's segment, then bisect.
float MarchToCapsule(glm::vec3 origin, glm::vec3 dir, glm::vec3 segA, glm::vec3 segB, float radius) {
    // Finds the nearest point of the segment to p by projecting and clamping to its ends, then
    // compares that distance with the radius. The lower bound of 1e-12 avoids dividing by zero
    // when both ends coincide.
    auto inside = [&](float t) {
        const glm::vec3 p = origin + dir * t;
        const glm::vec3 ab = segB - segA;
        const float s = glm::clamp(glm::dot(p - segA, ab) / std::max(glm::dot(ab, ab), 1e-12f), 0.f, 1.f);
        return glm::length(p - (segA + ab * s)) <= radius;
    };
    float t = 0.f;
    // Stops with the next sample inside. A crossing shorter than 0.001 could be stepped over, so
    // the oracle suits rays that clearly enter or clearly miss.
    while (t < 20.f && !inside(t + 1e-3f)) {
        t += 1e-3f;
    }
    if (t >= 20.f) {
        // Negative stands for a miss. The limit of 20 has to match the reach of the rays it is
        // compared with.
        return -1.f;
    }
    // `hi` is inside and each halving keeps it so, which makes the returned value the near
    // surface. Forty halvings of 0.001 go below what a float can resolve.
    float lo = t;
    float hi = t + 1e-3f;
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (lo + hi);
        (inside(mid) ? hi : lo) = mid;
    }
    return hi;
}

struct RoundRayCase {
    const char* name;
    glm::vec3 origin;
    glm::vec3 dir;
};

TEST_F(PhysicsWorldTest, RayHitsSpheresAndCapsulesAtClosedFormDistance) {
    const ColliderId sphere = Sphere(1.5f, {0.f, 1.f, 0.f});
    RayHit hit;
    // The direction has length 2 on purpose: distances must come back in world units, not in
    // multiples of the given vector.
    ASSERT_TRUE(world.Raycast({-5.f, 1.5f, 0.f}, {2.f, 0.f, 0.f}, 10.f, kAllLayers, &hit));
    EXPECT_EQ(hit.collider, sphere);
    // The ray passes 0.5 above the centre, so half the chord is sqrt(2.25 - 0.25) = 1.414 and the
    // hit comes at 5 - 1.414 = 3.586.
    EXPECT_NEAR(hit.distance, 5.f - std::sqrt(1.5f * 1.5f - 0.25f), kExact);
    ExpectNear(hit.normal, glm::normalize(hit.point - glm::vec3(0.f, 1.f, 0.f)), kExact, "sphere normal");
    // The sphere's top is at y = 2.5, so this ray clears it by 0.01.
    EXPECT_FALSE(world.Raycast({-5.f, 2.51f, 0.f}, {1.f, 0.f, 0.f}, 10.f, kAllLayers, &hit));
    // Removed so that the capsule is the only collider the remaining rays can meet.
    world.DestroyCollider(sphere);

    // Lying along x: segment from x = -1 to x = 1, radius 0.5, centred at (2, 0, 1).
    const glm::quat lying = Euler(0.f, 0.f, 90.f);
    const glm::vec3 center{2.f, 0.f, 1.f};
    const ColliderId capsule = Capsule(0.5f, 3.f, center, lying);
    ASSERT_TRUE(world.Raycast(center + glm::vec3(0.f, 5.f, 0.f), {0.f, -1.f, 0.f}, 10.f, kAllLayers, &hit));
    // From the side, the surface lies one radius from the axis: 5 - 0.5.
    EXPECT_NEAR(hit.distance, 4.5f, kExact);
    ExpectNear(hit.normal, {0.f, 1.f, 0.f}, kExact, "capsule side normal");
    ASSERT_TRUE(world.Raycast(center + glm::vec3(5.f, 0.f, 0.f), {-1.f, 0.f, 0.f}, 10.f, kAllLayers, &hit));
    // Along the axis, half the segment and one cap come off: 5 - (1 + 0.5).
    EXPECT_NEAR(hit.distance, 3.5f, kExact);
    ExpectNear(hit.normal, {1.f, 0.f, 0.f}, kExact, "capsule cap normal");

    // The oracle gets its segment from the same rotation, which turns local y onto the x axis. It
    // does not matter which end comes first.
    const glm::vec3 segA = center + lying * glm::vec3(0.f, -1.f, 0.f);
    const glm::vec3 segB = center + lying * glm::vec3(0.f, 1.f, 0.f);
    // The rays at offset 0.49 and 0.51 bracket the radius of 0.5. "cap rim" comes down at x = 1.2,
    // beyond the segment's end at 1, so only the round cap can stop it; 1.51 is just past the
    // cap's tip at 1.5.
    const RoundRayCase cases[] = {
        {"side oblique", center + glm::vec3(-2.f, 4.f, 0.5f), {0.3f, -1.f, -0.1f}},
        {"cap oblique", center + glm::vec3(4.f, 3.f, 0.2f), {-1.f, -1.f, 0.f}},
        {"cap rim", center + glm::vec3(1.2f, 3.f, -0.3f), {0.f, -1.f, 0.1f}},
        {"graze far", center + glm::vec3(-4.f, 0.49f, 0.f), {1.f, 0.f, 0.f}},
        {"miss above", center + glm::vec3(-4.f, 0.51f, 0.f), {1.f, 0.f, 0.f}},
        {"miss past cap", center + glm::vec3(1.51f, 4.f, 0.f), {0.f, -1.f, 0.f}},
    };
    for (const RoundRayCase& c : cases) {
        const glm::vec3 dir = glm::normalize(c.dir);
        const float expected = MarchToCapsule(c.origin, dir, segA, segB, 0.5f);
        const bool hits = world.Raycast(c.origin, dir, 20.f, kAllLayers, &hit);
        ASSERT_EQ(hits, expected >= 0.f) << c.name;
        if (hits) {
            EXPECT_EQ(hit.collider, capsule) << c.name;
            EXPECT_NEAR(hit.distance, expected, kExact) << c.name;
        }
    }
}

TEST_F(PhysicsWorldTest, RayReportsClosestWithinReachAndMask) {
    // Created far to near so the closest is not simply the first or last candidate.
    const ColliderId far = Box(glm::vec3(0.5f), {9.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f), 0);
    const ColliderId mid = Box(glm::vec3(0.5f), {6.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f), 2);
    const ColliderId near = Box(glm::vec3(0.5f), {3.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f), 5);
    struct Case {
        uint32_t mask;
        float reach;
        ColliderId expected;
        float distance;
    };
    // The near faces are half a unit before the centres, at 2.5, 5.5 and 8.5. Reaches of 2.49 and
    // 2.51 bracket the first face, and an infinite reach is valid input.
    const Case cases[] = {
        {kAllLayers, 20.f, near, 2.5f},
        {1u << 0, 20.f, far, 8.5f},
        {(1u << 0) | (1u << 2), 20.f, mid, 5.5f},
        {0u, 20.f, {}, 0.f},
        {kAllLayers, 2.49f, {}, 0.f},
        {kAllLayers, 2.51f, near, 2.5f},
        {1u << 0, 8.49f, {}, 0.f},
        {kAllLayers, std::numeric_limits<float>::infinity(), near, 2.5f},
    };
    for (const Case& c : cases) {
        RayHit hit;
        const bool hits = world.Raycast({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, c.reach, c.mask, &hit);
        // A default id converts to false, so an empty `expected` doubles as the mark for a miss.
        EXPECT_EQ(hits, static_cast<bool>(c.expected)) << c.mask << " " << c.reach;
        EXPECT_EQ(world.RaycastAny({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, c.reach, c.mask), hits);
        if (hits) {
            EXPECT_EQ(hit.collider, c.expected) << c.mask << " " << c.reach;
            EXPECT_NEAR(hit.distance, c.distance, kExact);
        }
    }
}

TEST_F(PhysicsWorldTest, RayStartingInsideAColliderSeesPastIt) {
    // The capsule spans y from 0 to 2 and its core segment from 0.5 to 1.5, so the rays at y = 1.5
    // start well inside it.
    const ColliderId body = Capsule(0.5f, 2.f, {0.f, 1.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    const ColliderId wall = Box({0.5f, 2.f, 2.f}, {4.f, 1.f, 0.f});
    RayHit hit;
    ASSERT_TRUE(world.Raycast({0.f, 1.5f, 0.f}, {1.f, 0.f, 0.f}, 10.f, kAllLayers, &hit));
    EXPECT_EQ(hit.collider, wall);
    // The wall's near face is at 4 - 0.5 = 3.5; leaving the capsule at x = 0.5 must not count as a
    // hit.
    EXPECT_NEAR(hit.distance, 3.5f, kExact);
    // With no wall on this side, a hit could only be the capsule's surface met from within.
    EXPECT_FALSE(world.Raycast({0.f, 1.5f, 0.f}, {-1.f, 0.f, 0.f}, 10.f, kAllLayers, &hit));
    // A ray that starts exactly on the surface and goes in hits at distance zero.
    ASSERT_TRUE(world.Raycast({3.5f, 1.f, 0.f}, {1.f, 0.f, 0.f}, 10.f, kAllLayers, &hit));
    EXPECT_NEAR(hit.distance, 0.f, kExact);
    // Shows that the capsule was still there, so the rays saw past it because they began inside
    // it.
    EXPECT_TRUE(world.IsValid(body));
}

TEST_F(PhysicsWorldTest, ShapeCentreAndScaleMoveTheSurface) {
    ColliderDef def;
    def.halfExtents = glm::vec3(0.5f);
    def.center = {0.f, 1.f, 0.f};
    def.scale = {2.f, 2.f, 2.f};
    const ColliderId box = world.CreateCollider(def, {0.f, 0.f, 0.f}, Euler(0.f, 0.f, 90.f));
    // Centre (0,1,0) scaled to (0,2,0) then rotated 90 degrees about z to (-2,0,0); half size 1.
    RayHit hit;
    ASSERT_TRUE(world.Raycast({-10.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, 20.f, kAllLayers, &hit));
    EXPECT_EQ(hit.collider, box);
    // The shape's centre is at x = -2 and its half size is 0.5 * 2 = 1, so the face towards the
    // ray is at -3.
    EXPECT_NEAR(hit.point.x, -3.f, kExact);
    glm::vec3 position;
    glm::quat rotation;
    ASSERT_TRUE(world.GetPose(box, position, rotation));
    ExpectNear(position, glm::vec3(0.f), kExact, "pose is the object's, not the shape's");
}

TEST_F(PhysicsWorldTest, OverlapSphereListsTouchingCollidersInCreationOrder) {
    std::vector<ColliderId> ids;
    for (int i = 0; i < 5; ++i) {
        ids.push_back(Sphere(0.5f, {static_cast<float>(i), 0.f, 0.f}));
    }
    const ColliderId box = Box({0.5f, 0.5f, 0.5f}, {2.f, 0.f, 3.f}, Euler(0.f, 45.f, 0.f));
    world.DestroyCollider(ids[1]);
    // Reuses slot 1, yet must come last: order follows creation, not storage.
    const ColliderId late = Sphere(0.5f, {1.f, 0.f, 1.f});
    // Starts with an old entry, because the query must replace the list rather than add to it.
    std::vector<ColliderId> out{ids[0]};
    // A sphere of radius 0.5 is touched when its centre is within 1.6 + 0.5 = 2.1. The ones at x =
    // 0 and x = 4 are sqrt(5) = 2.236 away and stay out, the one at x = 3 is 1.414 away and is in.
    world.OverlapSphere({2.f, 0.f, 1.f}, 1.6f, kAllLayers, out);
    EXPECT_EQ(out, (std::vector<ColliderId>{ids[2], ids[3], box, late}));
    // The box's corner reaches z = 3 - 0.707; a sphere that stops just short misses it.
    world.OverlapSphere({2.f, 0.f, 1.f}, 2.f - std::sqrt(0.5f) - 1e-3f, kAllLayers, out);
    // The corner is 2 - 0.707 = 1.293 from the query's centre, so radii of 1.292 and 1.294 fall on
    // either side of it. Testing bounds alone would not be this sharp.
    EXPECT_EQ(std::count(out.begin(), out.end(), box), 0);
    world.OverlapSphere({2.f, 0.f, 1.f}, 2.f - std::sqrt(0.5f) + 1e-3f, kAllLayers, out);
    EXPECT_EQ(std::count(out.begin(), out.end(), box), 1);
    world.OverlapSphere({2.f, 0.f, 1.f}, 1.6f, 0u, out);
    EXPECT_TRUE(out.empty());
}

// Spheres that move (a little, or far), switch off and on, change layer, go and come anew, and fall: the
// overlap query lists exactly those whose distance says they touch, in creation order, and a ray meets
// one exactly when its distance says it does, every time.
TEST_F(PhysicsWorldTest, OverlapSphereFollowsCollidersThatMoveSwitchAndComeAnew) {
    // A fixed seed makes runs repeatable. The standard leaves the distributions' exact output to
    // the library, so the tallies at the end are checked only against loose bounds.
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    // The test's own record of what it asked for. Positions are not kept here but read back from
    // the world, since dynamic bodies move by themselves.
    struct Ball {
        ColliderId id;
        float radius;
        int layer;
        bool enabled;
    };
    std::vector<Ball> balls; // in creation order
    auto make = [&](BodyType body) {
        const float radius = uniform(0.2f, 1.f);
        // The first 41 balls cycle through layers 0, 1 and 2. A replacement is made while 40 are
        // left and so starts on layer 40 % 3 = 1.
        const int layer = static_cast<int>(balls.size() % 3);
        ColliderDef def;
        def.shape = ShapeType::Sphere;
        def.radius = radius;
        def.body = body;
        def.layer = layer;
        const glm::vec3 at{uniform(-10.f, 10.f), uniform(0.f, 3.f), uniform(-10.f, 10.f)};
        balls.push_back({world.CreateCollider(def, at, glm::quat(1.f, 0.f, 0.f, 0.f)), radius, layer, true});
    };
    for (int i = 0; i < 41; ++i)
        make(i % 10 == 0 ? BodyType::Dynamic : BodyType::Static);
    // Layer 0 alone, layers 0 and 2, and everything.
    const uint32_t masks[] = {1u, 5u, kAllLayers};
    int touched = 0;
    int queries = 0;
    int rayHits = 0;
    for (int round = 0; round < 10; ++round) {
        for (size_t i = 0; i < balls.size(); ++i) {
            Ball& b = balls[i];
            glm::vec3 at;
            glm::quat turn;
            ASSERT_TRUE(world.GetPose(b.id, at, turn));
            // Five of the eight outcomes change something; on the other three the ball is left
            // alone, so untouched colliders are tested beside changed ones.
            switch (std::uniform_int_distribution<int>(0, 7)(random)) {
            case 0:
                // A nudge of at most 0.05 per axis, as against the jump across the whole area in
                // the next case; the world has to follow both.
                world.SetPose(b.id, at + glm::vec3(uniform(-0.05f, 0.05f), 0.f, uniform(-0.05f, 0.05f)),
                              turn);
                break;
            case 1:
                world.SetPose(b.id, {uniform(-10.f, 10.f), uniform(0.f, 3.f), uniform(-10.f, 10.f)}, turn);
                break;
            case 2:
                b.enabled = !b.enabled;
                world.SetEnabled(b.id, b.enabled);
                break;
            case 3:
                b.layer = (b.layer + 1) % 3;
                world.SetLayer(b.id, b.layer);
                break;
            case 4:
                world.DestroyCollider(b.id);
                // The reference `b` points into the vector and must not be used after this line.
                // The replacement goes to the end, which keeps the list in creation order.
                balls.erase(balls.begin() + static_cast<long>(i));
                make(BodyType::Static);
                // The next ball has moved into this place and would be skipped otherwise. At index
                // 0 the unsigned value wraps round and the loop's increment brings it back to 0.
                --i;
                break;
            default:
                break;
            }
        }
        // The dynamic ones fall meanwhile.
        StepTimes(5);
        for (int query = 0; query < 120; ++query) {
            const glm::vec3 center{uniform(-10.f, 10.f), uniform(0.f, 3.f), uniform(-10.f, 10.f)};
            // Can come close to 0, where the query is nearly a test of a single point.
            const float radius = uniform(0.f, 6.f);
            const uint32_t mask = masks[query % 3];
            // And a ray from the centre, which meets a sphere it starts outside of and passes through.
            const float length = radius + 6.f;
            const float yaw = uniform(0.f, 6.2832f);
            const float rise = uniform(-0.5f, 0.5f);
            // The horizontal part has length 1, so the vector is never zero and can always be
            // normalised.
            const glm::vec3 dir = glm::normalize(glm::vec3{std::sin(yaw), rise, std::cos(yaw)});
            std::vector<ColliderId> expected;
            bool expectedRayHit = false;
            bool clear = true;
            for (const Ball& b : balls) {
                glm::vec3 at;
                glm::quat turn;
                ASSERT_TRUE(world.GetPose(b.id, at, turn));
                // Negative when the spheres overlap: centres 3 apart with radii 2 and 0.5 leave a
                // gap of 0.5 and do not touch.
                const float gap = glm::distance(at, center) - radius - b.radius;
                // How far along the ray its nearest point to the ball lies, held within the ray's
                // two ends so that balls behind it or beyond its reach are measured from an end.
                const float along = std::clamp(glm::dot(at - center, dir), 0.f, length);
                const float rayGap = glm::distance(center + dir * along, at) - b.radius;
                const float startGap = glm::distance(center, at) - b.radius;
                // Spheres that only just touch or miss are left out of the count: rounding decides them.
                clear = clear && std::fabs(gap) > 1e-3f && std::fabs(rayGap) > 1e-3f &&
                        std::fabs(startGap) > 1e-3f;
                // The margin check above comes first on purpose or not at no cost: a near touch by
                // a switched-off or masked ball merely drops the query.
                if (!b.enabled || (mask & (1u << b.layer)) == 0)
                    continue;
                if (gap <= 0.f)
                    expected.push_back(b.id);
                // A ray that begins inside a ball does not report it, hence the condition on the
                // starting point.
                expectedRayHit = expectedRayHit || (rayGap < 0.f && startGap > 0.f);
            }
            if (!clear)
                continue;
            std::vector<ColliderId> found;
            world.OverlapSphere(center, radius, mask, found);
            EXPECT_EQ(found, expected) << "round " << round << " query " << query;
            EXPECT_EQ(world.RaycastAny(center, dir, length, mask), expectedRayHit)
                << "round " << round << " query " << query;
            RayHit hit;
            EXPECT_EQ(world.Raycast(center, dir, length, mask, &hit), expectedRayHit)
                << "round " << round << " query " << query;
            rayHits += static_cast<int>(expectedRayHit);
            touched += static_cast<int>(!expected.empty());
            ++queries;
        }
    }
    // Out of 1200 tries, enough must survive the margin check for the comparison to mean
    // something. The bounds below make sure that both hits and misses occurred.
    EXPECT_GT(queries, 200);
    EXPECT_GT(touched, queries / 4);
    EXPECT_LT(touched, queries);
    EXPECT_GT(rayHits, queries / 20);
    EXPECT_LT(rayHits, queries);
}

class TriggerTest : public PhysicsWorldTest {
protected:
    void SetUp() override {
        PhysicsWorldTest::SetUp();
        ColliderDef def;
        def.halfExtents = glm::vec3(1.f);
        def.isTrigger = true;
        zone = world.CreateCollider(def, {0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
        mover = Sphere(0.5f, kOutside, BodyType::Kinematic);
    }

    // Takes one flag per expected contact: true for the step that begins it, false for a later
    // one, and an empty list for none. The sizes are compared before any element is read.
    void ExpectContacts(std::vector<bool> began, const char* when) {
        const auto& contacts = world.triggerContacts();
        ASSERT_EQ(contacts.size(), began.size()) << when;
        for (size_t i = 0; i < contacts.size(); ++i) {
            // The collider created first is `a`, here the zone. It is not the trigger as such: a
            // later test has the trigger as `b`.
            EXPECT_EQ(contacts[i].a, zone) << when;
            EXPECT_EQ(contacts[i].b, mover) << when;
            EXPECT_EQ(contacts[i].began, began[i]) << when;
        }
    }

    static constexpr glm::vec3 kOutside{5.f, 0.f, 0.f};
    // The sphere's centre is outside the cube, but its surface reaches x = 1.2 - 0.5 = 0.7, inside
    // the face at 1.
    static constexpr glm::vec3 kInside{1.2f, 0.f, 0.f};
    const glm::quat kIdentity{1.f, 0.f, 0.f, 0.f};
    ColliderId zone;
    ColliderId mover;
};

TEST_F(TriggerTest, ReportsEnterOnceThenStayEveryStepUntilSeparated) {
    world.Step(kStep);
    ExpectContacts({}, "apart");
    world.SetPose(mover, kInside, kIdentity);
    world.Step(kStep);
    ExpectContacts({true}, "first step inside");
    for (int i = 0; i < 3; ++i) {
        world.Step(kStep);
        ExpectContacts({false}, "staying");
    }
    // Bounds still overlap here but the shapes do not: the corner region beyond the sphere.
    world.SetPose(mover, {1.45f, 1.45f, 0.f}, kIdentity);
    world.Step(kStep);
    // The sphere's centre is 0.45 * 1.414 = 0.636 from the cube's edge, more than its radius of
    // 0.5, while its bounds start at 0.95 and still cross the cube's.
    ExpectContacts({}, "bounds overlap only");
    world.SetPose(mover, kInside, kIdentity);
    world.Step(kStep);
    ExpectContacts({true}, "entering again");
}

TEST_F(TriggerTest, DisabledOrDestroyedColliderEndsThePairAndLeavesQueries) {
    world.SetPose(mover, kInside, kIdentity);
    world.Step(kStep);
    ExpectContacts({true}, "inside");
    world.SetEnabled(mover, false);
    world.Step(kStep);
    ExpectContacts({}, "disabled");
    std::vector<ColliderId> out;
    world.OverlapSphere(kInside, 0.3f, kAllLayers, out);
    // The query reaches x = 1.2 - 0.3 = 0.9 and so touches the zone, which proves that it ran and
    // left out only the disabled mover.
    EXPECT_EQ(out, (std::vector<ColliderId>{zone}));
    // At x = 1.2 the ray passes beside the zone, and its 4.8 units end at y = 0.2. The mover's top
    // is at 0.5, so the mover is all it could hit.
    EXPECT_FALSE(world.RaycastAny(kInside + glm::vec3(0.f, 5.f, 0.f), {0.f, -1.f, 0.f}, 4.8f, kAllLayers));
    world.SetEnabled(mover, true);
    // No step has run since the mover was enabled, so queries must not wait for one.
    EXPECT_TRUE(world.RaycastAny(kInside + glm::vec3(0.f, 5.f, 0.f), {0.f, -1.f, 0.f}, 4.8f, kAllLayers));
    world.Step(kStep);
    // Counts as a new contact, because the step taken while the mover was disabled ended the old
    // one.
    ExpectContacts({true}, "enabled again");
    world.SetEnabled(zone, false);
    world.Step(kStep);
    ExpectContacts({}, "trigger disabled");
    world.SetEnabled(zone, true);
    world.DestroyCollider(mover);
    world.Step(kStep);
    EXPECT_TRUE(world.triggerContacts().empty());
}

TEST_F(TriggerTest, TwoStaticCollidersNeverPairAndTriggersDoNotPush) {
    Box(glm::vec3(0.5f), {0.5f, 0.f, 0.f});
    world.Step(kStep);
    ExpectContacts({}, "static wall inside static trigger");

    // A dynamic ball falls through the trigger untouched and is reported while it passes.
    const ColliderId ball = Sphere(0.25f, {0.f, 2.f, 2.f}, BodyType::Dynamic);
    ColliderDef def;
    def.halfExtents = {1.f, 0.2f, 1.f};
    def.isTrigger = true;
    const ColliderId slab = world.CreateCollider(def, {0.f, 0.f, 2.f}, kIdentity);
    int reported = 0;
    for (int i = 0; i < 60; ++i) {
        world.Step(kStep);
        for (const TriggerContact& contact : world.triggerContacts()) {
            // The ball was created before the slab and is therefore `a`, although the slab is the
            // trigger.
            reported += contact.a == ball && contact.b == slab ? 1 : 0;
        }
    }
    glm::vec3 position;
    glm::quat rotation;
    ASSERT_TRUE(world.GetPose(ball, position, rotation));
    // A solid slab would have held the ball at y = 0.2 + 0.25 = 0.45.
    EXPECT_LT(position.y, -2.f);
    EXPECT_GT(reported, 0);
}

TEST_F(PhysicsWorldTest, DynamicBodyFallsRestsAndStopsWhenKinematic) {
    Box({10.f, 0.5f, 10.f}, {0.f, -0.5f, 0.f});
    ColliderDef def;
    def.halfExtents = glm::vec3(0.5f);
    def.body = BodyType::Dynamic;
    const ColliderId crate = world.CreateCollider(def, {0.f, 3.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    // Set aside at x = 3 and high up, so it misses the crate and is still falling when it is made
    // kinematic.
    const ColliderId ball = Sphere(0.5f, {3.f, 8.f, 0.f}, BodyType::Dynamic);

    StepTimes(10);
    glm::vec3 position;
    glm::quat rotation;
    ASSERT_TRUE(world.GetPose(crate, position, rotation));
    EXPECT_LT(position.y, 3.f);
    EXPECT_LT(world.linearVelocity(crate).y, -1.f);

    world.SetBodyType(ball, BodyType::Kinematic);
    glm::vec3 held;
    // Read after the switch, so the later comparison measures only movement made as a kinematic
    // body.
    ASSERT_TRUE(world.GetPose(ball, held, rotation));
    StepTimes(200);
    ASSERT_TRUE(world.GetPose(crate, position, rotation));
    // The ground's top is at y = 0, so the crate rests at its own half height.
    EXPECT_NEAR(position.y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(world.linearVelocity(crate)), 0.05f);

    ASSERT_TRUE(world.GetPose(ball, position, rotation));
    ExpectNear(position, held, 1e-6f, "kinematic ball holds still");
    // The ball had picked up speed before the switch, and none of it may remain.
    EXPECT_EQ(world.linearVelocity(ball), glm::vec3(0.f));

    // And back to dynamic it falls again, landing on the ground.
    world.SetBodyType(ball, BodyType::Dynamic);
    StepTimes(150);
    ASSERT_TRUE(world.GetPose(ball, position, rotation));
    EXPECT_NEAR(position.y, 0.5f, 0.02f);
}

TEST_F(PhysicsWorldTest, BadInputLogsAndChangesNothing) {
    const glm::quat identity{1.f, 0.f, 0.f, 0.f};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct DefCase {
        const char* name;
        ColliderDef def;
        glm::vec3 position;
        glm::quat rotation;
    };
    // Each definition spoils one thing and leaves the rest at its default, so a rejection can be
    // traced to that one value.
    ColliderDef layerHigh;
    // One past the highest layer that a 32-bit mask can name, which is 31.
    layerHigh.layer = 32;
    ColliderDef layerLow;
    layerLow.layer = -1;
    ColliderDef flatBox;
    flatBox.halfExtents = {1.f, 0.f, 1.f};
    ColliderDef nanSphere;
    nanSphere.shape = ShapeType::Sphere;
    nanSphere.radius = nan;
    ColliderDef flatScale;
    flatScale.scale = {1.f, 0.f, 1.f};
    ColliderDef weightless;
    weightless.body = BodyType::Dynamic;
    weightless.mass = 0.f;
    ColliderDef badShape;
    badShape.shape = static_cast<ShapeType>(7);
    const DefCase defCases[] = {
        {"layer 32", layerHigh, {}, identity},
        {"layer -1", layerLow, {}, identity},
        {"flat box", flatBox, {}, identity},
        {"NaN radius", nanSphere, {}, identity},
        {"flat scale", flatScale, {}, identity},
        {"massless dynamic", weightless, {}, identity},
        {"unknown shape", badShape, {}, identity},
        {"zero rotation", ColliderDef{}, {}, glm::quat(0.f, 0.f, 0.f, 0.f)},
        {"NaN position", ColliderDef{}, {nan, 0.f, 0.f}, identity},
    };
    for (const DefCase& c : defCases) {
        LogCapture log;
        EXPECT_FALSE(world.CreateCollider(c.def, c.position, c.rotation)) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "physics: CreateCollider")) << c.name;
    }
    // No rejected definition may leave a partly made collider behind.
    EXPECT_EQ(world.colliderCount(), 0);

    // Its near face is 4 units along +x, within the reach of 10, so a bad ray treated as usable
    // could find something to hit.
    const ColliderId box = Box(glm::vec3(1.f), {5.f, 0.f, 0.f});
    struct RayCase {
        const char* name;
        glm::vec3 origin;
        glm::vec3 dir;
        float reach;
    };
    const RayCase rayCases[] = {
        {"zero direction", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, 10.f},
        {"NaN origin", {nan, 0.f, 0.f}, {1.f, 0.f, 0.f}, 10.f},
        {"NaN direction", {0.f, 0.f, 0.f}, {nan, 0.f, 0.f}, 10.f},
        {"NaN reach", {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, nan},
        {"negative reach", {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, -1.f},
    };
    for (const RayCase& c : rayCases) {
        LogCapture log;
        RayHit hit;
        EXPECT_FALSE(world.Raycast(c.origin, c.dir, c.reach, kAllLayers, &hit)) << c.name;
        EXPECT_FALSE(world.RaycastAny(c.origin, c.dir, c.reach, kAllLayers)) << c.name;
        // One message from each of the two calls, both matched by the same prefix.
        EXPECT_EQ(log.Count(LogLevel::Error, "physics: Raycast"), 2) << c.name;
    }

    LogCapture log;
    std::vector<ColliderId> out{box};
    world.OverlapSphere({0.f, 0.f, 0.f}, -1.f, kAllLayers, out);
    // The list is emptied on failure too, so a caller cannot mistake the old entry for a result.
    EXPECT_TRUE(out.empty());
    world.Step(0.f);
    world.Step(nan);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "physics: OverlapSphere"));
    EXPECT_EQ(log.Count(LogLevel::Error, "physics: Step"), 2);

    // A stale id must not reach the collider that reuses its slot.
    world.DestroyCollider(box);
    const ColliderId reused = Box(glm::vec3(1.f), {5.f, 0.f, 0.f});
    // The checks below mean something only if the slot really is used again, so the test stops
    // here if it is not.
    ASSERT_EQ(reused.index, box.index);
    EXPECT_FALSE(world.IsValid(box));
    EXPECT_TRUE(world.IsValid(reused));
    // Each change made through the stale id would show on the new collider: moved to x = 50,
    // switched off, or on layer 3, it would escape the ray cast at the end of this group.
    world.SetPose(box, {50.f, 0.f, 0.f}, identity);
    world.SetEnabled(box, false);
    world.SetLayer(box, 3);
    world.DestroyCollider(box);
    world.DestroyCollider(ColliderId{});
    glm::vec3 position{7.f};
    glm::quat rotation;
    EXPECT_FALSE(world.GetPose(box, position, rotation));
    // The value 7 was put there beforehand to show that a failed GetPose leaves its output alone.
    EXPECT_EQ(position, glm::vec3(7.f));
    EXPECT_EQ(world.userData(box), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error, "physics: SetPose: invalid collider id"), 1);
    // Seven calls used a bad id: SetPose, SetEnabled, SetLayer, DestroyCollider twice, GetPose and
    // userData. It is a lower bound, so IsValid is free to log or not.
    EXPECT_GE(log.Count(LogLevel::Error, "invalid collider id"), 7);
    EXPECT_TRUE(world.RaycastAny({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, 10.f, 1u << 0));

    world.SetLayer(reused, 40);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "physics: SetLayer: layer 40"));
    EXPECT_EQ(world.layer(reused), 0);
    world.SetPose(reused, {0.f, 0.f, 0.f}, glm::quat(0.f, 0.f, 0.f, 0.f));
    ASSERT_TRUE(world.GetPose(reused, position, rotation));
    // The bad rotation rejects the whole pose; the valid position given with it must not be
    // applied either.
    EXPECT_EQ(position, glm::vec3(5.f, 0.f, 0.f));
}

TEST_F(PhysicsWorldTest, LayerAndUserDataRoundTrip) {
    ColliderDef def;
    def.layer = 4;
    // Wider than 32 bits, so a value cut short on the way would not compare equal.
    def.userData = 0xfeedbeefcafeull;
    def.isTrigger = true;
    const ColliderId id = world.CreateCollider(def, {0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(world.userData(id), 0xfeedbeefcafeull);
    EXPECT_TRUE(world.isTrigger(id));
    EXPECT_FALSE(world.RaycastAny({-5.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, 10.f, 1u << 31));
    // The highest valid layer. The masks shift an unsigned 1, because bit 31 is the sign bit of a
    // 32-bit int.
    world.SetLayer(id, 31);
    EXPECT_EQ(world.layer(id), 31);
    // The collider is a trigger, so this also shows that rays report triggers, and that the new
    // layer counts without a step.
    EXPECT_TRUE(world.RaycastAny({-5.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, 10.f, 1u << 31));
    EXPECT_FALSE(world.RaycastAny({-5.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, 10.f, 1u << 4));
}

} // namespace
} // namespace qs
