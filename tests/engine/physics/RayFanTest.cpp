// A fan of rays gives the answers single rays give, for every shape kind, layer and heading.

#include "engine/physics/RayFan.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace qs {
namespace {

TEST(RayFan, EveryRayStrikesWhatASingleRayStrikes) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    engine.AddSystem<PhysicsSystem>(engine);
    std::mt19937 random(17);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    for (int i = 0; i < 60; ++i) {
        auto& o = engine.CreateGameObject("Shape" + std::to_string(i));
        o.SetLayer(i % 3);
        o.transform().SetPosition({uniform(-12.f, 12.f), uniform(0.f, 2.f), uniform(-12.f, 12.f)});
        // Turned about every axis now and then, so footprints seen from above are not only yawed boxes.
        o.transform().SetRotation(
            Math::Euler(i % 4 == 0 ? uniform(0.f, 90.f) : 0.f, uniform(0.f, 360.f), 0.f));
        switch (i % 3) {
        case 0:
            o.AddComponent<BoxCollider>().size = {uniform(0.2f, 4.f), uniform(0.2f, 3.f), uniform(0.2f, 1.f)};
            break;
        case 1:
            o.AddComponent<SphereCollider>().radius = uniform(0.2f, 1.2f);
            break;
        default: {
            auto& capsule = o.AddComponent<CapsuleCollider>();
            capsule.radius = uniform(0.2f, 0.6f);
            capsule.height = uniform(1.3f, 3.f);
        }
        }
    }
    engine.Frame(1.f / 60.f);

    const unsigned masks[] = {1u, 3u, Physics::kAllLayers};
    int hits = 0;
    int rays = 0;
    RayFan fan;
    for (int cone = 0; cone < 60; ++cone) {
        const Vector3 origin{uniform(-10.f, 10.f), uniform(0.2f, 2.f), uniform(-10.f, 10.f)};
        const unsigned mask = masks[cone % 3];
        const float reach = uniform(2.f, 14.f);
        fan.Gather(origin, reach, mask);
        for (int ray = 0; ray < 60; ++ray) {
            // Level rays, tilted ones and, now and then, straight up or down.
            const float yaw = uniform(0.f, 6.2832f);
            const float rise =
                ray % 10 == 0 ? (ray % 20 == 0 ? 1.f : -1.f) : (ray % 3 == 0 ? uniform(-0.4f, 0.4f) : 0.f);
            const float level = std::sqrt(std::max(0.f, 1.f - rise * rise));
            const Vector3 dir{std::sin(yaw) * level, rise, std::cos(yaw) * level};
            const float distance = uniform(0.f, reach);
            RaycastHit single;
            RaycastHit fanned;
            const bool singleHit = Physics::Raycast(origin, dir, single, distance, mask);
            const bool fanHit = fan.Raycast(dir, fanned, distance);
            ++rays;
            ASSERT_EQ(fanHit, singleHit) << "cone " << cone << " ray " << ray;
            if (!singleHit)
                continue;
            ++hits;
            EXPECT_EQ(fanned.distance, single.distance) << "cone " << cone << " ray " << ray;
            EXPECT_EQ(fanned.point, single.point) << "cone " << cone << " ray " << ray;
            EXPECT_EQ(fanned.collider, single.collider) << "cone " << cone << " ray " << ray;
            Vector3 point;
            float length = 0.f;
            ASSERT_TRUE(fan.Raycast(dir, distance, point, length));
            EXPECT_EQ(length, single.distance);
        }
    }
    // Enough of both to mean something.
    EXPECT_GT(hits, rays / 10);
    EXPECT_LT(hits, rays * 9 / 10);
}

} // namespace
} // namespace qs
