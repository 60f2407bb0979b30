// A fan of rays gives the answers single rays give, for every shape kind, layer and heading.

#include "engine/physics/RayFan.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace qs {
namespace {

// Sixty shapes of every kind on three layers: boxes (now and then turned about every axis, so footprints
// seen from above are not only yawed boxes), spheres and upright capsules like guards' bodies.
void BuildShapes(Engine& engine, std::mt19937& random) {
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    for (int i = 0; i < 60; ++i) {
        auto& o = engine.CreateGameObject("Shape" + std::to_string(i));
        o.SetLayer(i % 3);
        o.transform().SetPosition({uniform(-12.f, 12.f), uniform(0.f, 2.f), uniform(-12.f, 12.f)});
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
}

// Both answers for one ray: hit or not, and where, how far and what.
void ExpectSameAnswer(const RayFan& fan, Vector3 origin, Vector3 dir, float distance, unsigned mask,
                      const std::string& where, int& hits) {
    RaycastHit single;
    RaycastHit fanned;
    const bool singleHit = Physics::Raycast(origin, dir, single, distance, mask);
    const bool fanHit = fan.Raycast(dir, fanned, distance);
    ASSERT_EQ(fanHit, singleHit) << where;
    Vector3 point;
    float length = 0.f;
    ASSERT_EQ(fan.Raycast(dir, distance, point, length), singleHit) << where;
    if (!singleHit)
        return;
    ++hits;
    EXPECT_EQ(fanned.distance, single.distance) << where;
    EXPECT_EQ(fanned.point, single.point) << where;
    EXPECT_EQ(fanned.normal, single.normal) << where;
    EXPECT_EQ(fanned.collider, single.collider) << where;
    EXPECT_EQ(length, single.distance) << where;
    EXPECT_EQ(point, single.point) << where;
}

TEST(RayFan, EveryRayStrikesWhatASingleRayStrikes) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    engine.AddSystem<PhysicsSystem>(engine);
    std::mt19937 random(17);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    BuildShapes(engine, random);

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

// The fan finds the shapes near its origin through bounds kept apart from Bullet's, moved with the
// shapes: after walls are nudged, sent across the world, switched off and on, put on other layers,
// destroyed and made anew (their slots used again), and as more are made, every ray still strikes what a
// single ray strikes.
TEST(RayFan, AfterShapesMoveComeAndGoEveryRayStrikesWhatASingleRayStrikes) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    engine.AddSystem<PhysicsSystem>(engine);
    std::mt19937 random(41);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    BuildShapes(engine, random);
    std::vector<GameObject*> shapes;
    for (int i = 0; i < 60; ++i)
        shapes.push_back(engine.Find("Shape" + std::to_string(i)));
    ASSERT_EQ(std::count(shapes.begin(), shapes.end(), nullptr), 0);

    const unsigned masks[] = {1u, 3u, Physics::kAllLayers};
    int hits = 0;
    int rays = 0;
    int made = 0;
    RayFan fan;
    for (int round = 0; round < 8; ++round) {
        for (GameObject*& o : shapes) {
            Transform& t = o->transform();
            switch (std::uniform_int_distribution<int>(0, 9)(random)) {
            case 0: // a step, within the room its bounds were given
                t.SetPosition(t.position() + Vector3{uniform(-0.05f, 0.05f), 0.f, uniform(-0.05f, 0.05f)});
                break;
            case 1: // a stride, out of it
                t.SetPosition(t.position() + Vector3{uniform(-3.f, 3.f), 0.f, uniform(-3.f, 3.f)});
                break;
            case 2: // across the world, and turned
                t.SetPosition({uniform(-12.f, 12.f), uniform(0.f, 2.f), uniform(-12.f, 12.f)});
                t.SetRotation(Math::Euler(0.f, uniform(0.f, 360.f), 0.f));
                break;
            case 3:
                o->SetActive(!o->activeSelf());
                break;
            case 4:
                o->SetLayer((o->layer() + 1) % 3);
                break;
            case 5: { // gone, and another in its place
                engine.Destroy(*o);
                auto& fresh = engine.CreateGameObject("Made" + std::to_string(made++));
                fresh.SetLayer(made % 3);
                fresh.transform().SetPosition(
                    {uniform(-12.f, 12.f), uniform(0.f, 2.f), uniform(-12.f, 12.f)});
                if (made % 2 == 0)
                    fresh.AddComponent<BoxCollider>().size = {uniform(0.2f, 4.f), uniform(0.2f, 3.f), 0.4f};
                else
                    fresh.AddComponent<SphereCollider>().radius = uniform(0.2f, 1.2f);
                o = &fresh;
                break;
            }
            default:
                break;
            }
        }
        // And one more each round, so the world holds every count of shapes there is to four.
        auto& extra = engine.CreateGameObject("Extra" + std::to_string(round));
        extra.SetLayer(round % 3);
        extra.transform().SetPosition({uniform(-8.f, 8.f), 1.f, uniform(-8.f, 8.f)});
        extra.AddComponent<SphereCollider>().radius = uniform(0.5f, 1.5f);
        engine.Frame(1.f / 60.f);
        for (int cone = 0; cone < 20; ++cone) {
            const Vector3 origin{uniform(-10.f, 10.f), uniform(0.2f, 2.f), uniform(-10.f, 10.f)};
            const unsigned mask = masks[cone % 3];
            const float reach = uniform(2.f, 14.f);
            const float from = uniform(-180.f, 180.f);
            fan.Gather(origin, reach, mask, from, from + 90.f);
            const std::string where = "round " + std::to_string(round) + " cone " + std::to_string(cone);
            for (int ray = 0; ray < 40; ++ray) {
                const float yaw = (from + uniform(-10.f, 100.f)) * kDeg2Rad;
                const Vector3 dir{std::sin(yaw), 0.f, std::cos(yaw)};
                ExpectSameAnswer(fan, origin, dir, uniform(0.f, reach), mask,
                                 where + " ray " + std::to_string(ray), hits);
                ++rays;
            }
        }
    }
    EXPECT_GT(hits, rays / 10);
    EXPECT_LT(hits, rays * 9 / 10);
}

// A fan from an unusable point strikes nothing and says why once per gathering, not once per ray; an
// unusable ray strikes nothing and says why, in or out of the arc.
TEST(RayFan, UnusableGatheringsAndRaysStrikeNothing) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    engine.AddSystem<PhysicsSystem>(engine);
    std::mt19937 random(5);
    BuildShapes(engine, random);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Vector3 level{0.f, 0.f, 1.f};
    const Vector3 up{0.f, 1.f, 0.f};
    const Vector3 behind{0.f, 0.f, -1.f};

    struct Gathering {
        const char* name;
        Vector3 origin;
        float reach;
    };
    const Gathering gatherings[] = {{"not a number", {nan, 1.f, 0.f}, 10.f},
                                    {"infinitely far", {0.f, inf, 0.f}, 10.f},
                                    {"negative reach", {0.f, 1.f, 0.f}, -1.f}};
    for (const Gathering& g : gatherings) {
        for (bool arc : {false, true}) {
            LogCapture log;
            RayFan fan;
            if (arc)
                fan.Gather(g.origin, g.reach, Physics::kAllLayers, -45.f, 45.f);
            else
                fan.Gather(g.origin, g.reach, Physics::kAllLayers);
            EXPECT_EQ(log.Count(LogLevel::Error, "physics: GatherFan: origin or reach is not usable"), 1)
                << g.name;
            for (Vector3 dir : {level, up, behind}) {
                RaycastHit hit;
                Vector3 point;
                float distance = 0.f;
                EXPECT_FALSE(fan.Raycast(dir, hit, 10.f)) << g.name;
                EXPECT_FALSE(fan.Raycast(dir, 10.f, point, distance)) << g.name;
            }
            EXPECT_EQ(log.lines().size(), 1u) << g.name;
        }
    }

    // From a good point: rays without a direction or a distance.
    RayFan fan;
    fan.Gather({0.f, 1.f, 0.f}, 10.f, Physics::kAllLayers, -45.f, 45.f);
    struct BadRay {
        const char* name;
        Vector3 dir;
        float distance;
    };
    const BadRay rays[] = {{"no length", {0.f, 0.f, 0.f}, 5.f},
                           {"direction not a number", {nan, 0.f, 1.f}, 5.f},
                           {"infinite direction", {inf, 0.f, 0.f}, 5.f},
                           {"distance not a number", level, nan},
                           {"negative distance", level, -1.f}};
    for (const BadRay& ray : rays) {
        LogCapture log;
        RaycastHit hit;
        EXPECT_FALSE(fan.Raycast(ray.dir, hit, ray.distance)) << ray.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "physics: RayFan: direction or distance is not usable") ||
                    log.Contains(LogLevel::Error, "physics: Raycast:"))
            << ray.name;
        EXPECT_EQ(log.lines().size(), 1u) << ray.name;
    }
}

// A fan gathered for an arc of headings, as a view cone gathers it: the cone's own rays, its two end
// rays, rays heading anywhere else, tilted and straight up or down, all get the single ray's answer.
struct ArcCase {
    const char* name;
    float width;
};

void PrintTo(const ArcCase& arc, std::ostream* out) {
    *out << arc.name << " (" << arc.width << " degrees)";
}

class RayFanArc : public ::testing::TestWithParam<ArcCase> {};

TEST_P(RayFanArc, EveryRayInOrOutOfTheArcStrikesWhatASingleRayStrikes) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    engine.AddSystem<PhysicsSystem>(engine);
    std::mt19937 random(29);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    BuildShapes(engine, random);
    auto heading = [](float degrees, float rise) {
        const float level = std::sqrt(std::max(0.f, 1.f - rise * rise));
        return Vector3{std::sin(degrees * kDeg2Rad) * level, rise, std::cos(degrees * kDeg2Rad) * level};
    };

    const float width = GetParam().width;
    const unsigned masks[] = {1u, 3u, Physics::kAllLayers};
    int hits = 0;
    int rays = 0;
    RayFan fan;
    RayFan allAround;
    for (int cone = 0; cone < 40; ++cone) {
        const Vector3 origin{uniform(-10.f, 10.f), uniform(0.2f, 2.f), uniform(-10.f, 10.f)};
        const unsigned mask = masks[cone % 3];
        const float reach = uniform(2.f, 14.f);
        // Headings past a whole turn either way, as a guard's yaw plus or minus half its cone can be.
        const float from = uniform(-400.f, 400.f);
        fan.Gather(origin, reach, mask, from, from + width);
        allAround.Gather(origin, reach, mask);
        EXPECT_LE(fan.shapeCount(), allAround.shapeCount());
        const std::string where = "cone " + std::to_string(cone);
        // The cone's steps, ends included, level as a guard's.
        for (int step = 0; step <= 30; ++step) {
            const Vector3 dir = heading(from + width * static_cast<float>(step) / 30.f, 0.f);
            ExpectSameAnswer(fan, origin, dir, reach, mask, where + " step " + std::to_string(step), hits);
            ++rays;
        }
        // Anywhere else, shorter, tilted, straight up and down.
        for (int ray = 0; ray < 30; ++ray) {
            const float rise =
                ray % 10 == 0 ? (ray % 20 == 0 ? 1.f : -1.f) : (ray % 3 == 0 ? uniform(-0.4f, 0.4f) : 0.f);
            const Vector3 dir = heading(uniform(-720.f, 720.f), rise);
            ExpectSameAnswer(fan, origin, dir, uniform(0.f, reach), mask,
                             where + " ray " + std::to_string(ray), hits);
            ++rays;
        }
    }
    EXPECT_GT(hits, rays / 10);
    EXPECT_LT(hits, rays * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(RayFan, RayFanArc,
                         ::testing::Values(ArcCase{"OneDegree", 1.f}, ArcCase{"Ninety", 90.f},
                                           ArcCase{"JustUnderHalf", 169.f}, ArcCase{"JustOverWedge", 171.f},
                                           ArcCase{"Half", 180.f}, ArcCase{"ThreeQuarters", 270.f},
                                           ArcCase{"NearlyWhole", 358.f}, ArcCase{"Whole", 360.f},
                                           ArcCase{"Twice", 720.f}, ArcCase{"Backwards", -30.f}),
                         [](const ::testing::TestParamInfo<ArcCase>& info) {
                             return std::string(info.param.name);
                         });

// A gathering tells whether it found what the one before it found, so a still cone can keep its rays.
TEST(RayFan, TellsAGatheringLikeTheOneBefore) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    engine.AddSystem<PhysicsSystem>(engine);
    auto& wall = engine.CreateGameObject("Wall");
    wall.AddComponent<BoxCollider>().size = {4.f, 2.f, 1.f};
    wall.transform().SetPosition({0.f, 1.f, 5.f});
    engine.Frame(1.f / 60.f);
    struct Step {
        const char* what;
        Vector3 origin;
        float from, to;
        unsigned mask;
        bool moveWall;
        bool same;
    };
    const Step steps[] = {
        {"first", {0.f, 1.f, 0.f}, -30.f, 30.f, ~0u, false, false},
        {"again", {0.f, 1.f, 0.f}, -30.f, 30.f, ~0u, false, true},
        {"moved origin", {0.f, 1.f, 0.5f}, -30.f, 30.f, ~0u, false, false},
        {"turned arc", {0.f, 1.f, 0.5f}, -20.f, 40.f, ~0u, false, false},
        {"other layers", {0.f, 1.f, 0.5f}, -20.f, 40.f, 1u, false, false},
        {"still again", {0.f, 1.f, 0.5f}, -20.f, 40.f, 1u, false, true},
        {"moved wall", {0.f, 1.f, 0.5f}, -20.f, 40.f, 1u, true, false},
    };
    RayFan fan;
    for (const Step& step : steps) {
        if (step.moveWall) {
            wall.transform().SetPosition({0.f, 1.f, 6.f});
            engine.Frame(1.f / 60.f);
        }
        fan.Gather(step.origin, 10.f, step.mask, step.from, step.to);
        EXPECT_EQ(fan.sameAsBefore(), step.same) << step.what;
    }
    fan.Gather({0.f, 1.f, 0.5f}, 10.f, 1u);
    EXPECT_FALSE(fan.sameAsBefore()) << "every heading after an arc";
}

} // namespace
} // namespace qs
