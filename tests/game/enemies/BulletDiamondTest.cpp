/*
 * Checks bullets and diamonds frame by frame in a running engine. A bullet is copied from an
 * inactive prototype, placed at the muzzle and then moved towards its target each frame until its
 * removal after one second, when its storage is parked for the next shot. A diamond waits half a
 * second and then flies to an overlapping object, but only if that is tagged as the player. Time
 * passes only through the frames a test runs, so limits are written as frame counts or simulated
 * seconds.
 */
#include "EnemyFixture.h"

#include "engine/physics/Rigidbody.h"
#include "engine/view/TrailRenderer.h"
#include "game/enemies/Bullet.h"
#include "game/enemies/Diamond.h"

namespace qs::test {
namespace {

struct BulletScene : EnemyFixture {
    GameObject* prototype = nullptr;
    GameObject* muzzle = nullptr;

    void SetUp() override {
        EnemyFixture::SetUp();
        prototype = &engine.CreateGameObject("Bullet");
        prototype->SetActive(false);
        auto& bullet = prototype->AddComponent<Bullet>();
        // Points at the prototype's own renderer. In a copy the reference has to lead to the
        // copy's renderer instead, which the trail test checks.
        bullet.trail = &prototype->AddComponent<TrailRenderer>();
        muzzle = &engine.CreateGameObject("Muzzle");
        muzzle->transform().SetPosition({0.f, 1.f, 0.f});
        muzzle->transform().SetRotation(Math::Euler(0.f, 20.f, 0.f));
    }
    // What a guard does at a shot.
    Bullet& Fire(Transform& target) {
        // Created away from the muzzle at (0, 1, 0), so a bullet found there was put there by
        // BulletInit and not by Instantiate.
        auto& copy = engine.Instantiate(*prototype, {5.f, 5.f, 5.f}, Math::Identity());
        Bullet& bullet = *copy.GetComponent<Bullet>();
        bullet.BulletInit(&muzzle->transform());
        bullet.PlayerPos = &target;
        return bullet;
    }
};

struct FlightCase {
    float distance;
    float frameDelta;
    int framesToArrive;
};
// Printed by the test runner for each case instead of its raw bytes.
void PrintTo(const FlightCase& c, std::ostream* os) {
    *os << "distance " << c.distance << ", frame " << c.frameDelta << " s, " << c.framesToArrive << " frames";
}

class BulletFlight : public BulletScene, public ::testing::WithParamInterface<FlightCase> {};

// Travel is counted in frames, whatever their length.
TEST_P(BulletFlight, MovesAtMostSpeedUnitsAFrameThenFollowsTheTarget) {
    const FlightCase& c = GetParam();
    auto& player = engine.CreateGameObject("Player");
    player.transform().SetPosition({0.f, 1.f, c.distance});
    Bullet& bullet = Fire(player.transform());
    EXPECT_EQ(bullet.transform().position(), muzzle->transform().position());
    // The dot product of two unit quaternions is 1 when they describe the same rotation.
    EXPECT_NEAR(glm::dot(bullet.transform().rotation(), muzzle->transform().rotation()), 1.f, 1e-6f);
    EXPECT_TRUE(bullet.trail->emitting);

    for (int frame = 1; frame <= c.framesToArrive; ++frame) {
        engine.Frame(c.frameDelta);
        // For distance 25 the expected z is 10, 20 and then 25: the last step is cut short so the
        // bullet does not overshoot. The same three frames serve at 1/60 and 1/30 s.
        float expected = std::min(10.f * frame, c.distance);
        EXPECT_NEAR(bullet.transform().position().z, expected, 1e-4f) << "frame " << frame;
    }
    EXPECT_EQ(bullet.transform().position(), player.transform().position());
    // Three units aside is within one frame's reach of 10, so the next frame must land exactly on
    // the player.
    player.transform().SetPosition({3.f, 1.f, c.distance});
    engine.Frame(c.frameDelta);
    EXPECT_EQ(bullet.transform().position(), player.transform().position());
}

INSTANTIATE_TEST_SUITE_P(Bullet, BulletFlight,
                         ::testing::Values(FlightCase{10.f, 1.f / 60.f, 1}, FlightCase{25.f, 1.f / 60.f, 3},
                                           FlightCase{25.f, 1.f / 30.f, 3}));

TEST_F(BulletScene, EachCopyDrawsItsOwnTrailAndTheTemplatesStaysAlone) {
    auto& player = engine.CreateGameObject("Player");
    player.transform().SetPosition({0.f, 1.f, 30.f});
    TrailRenderer& templateTrail = *prototype->GetComponent<TrailRenderer>();
    // Switched off so that a copy still sharing this renderer would be noticed: firing turns
    // emission on, and the template would then change too.
    templateTrail.emitting = false;
    Bullet& first = Fire(player.transform());
    Bullet& second = Fire(player.transform());
    for (Bullet* bullet : {&first, &second}) {
        ASSERT_TRUE(bullet->trail);
        EXPECT_EQ(bullet->trail.get(), bullet->GetComponent<TrailRenderer>());
        EXPECT_TRUE(bullet->trail->emitting);
    }
    EXPECT_NE(first.trail.get(), second.trail.get());
    EXPECT_FALSE(templateTrail.emitting);
    // The copies' trails record their own flights.
    engine.RunFrames(2);
    EXPECT_GT(first.trail->points().size(), 0u);
    EXPECT_TRUE(templateTrail.points().empty());
}

TEST_F(BulletScene, IsRemovedOneSecondAfterItWasFiredEvenWhenItsTargetIsGone) {
    // The first round keeps the target, the second destroys it in mid-flight; the time of removal
    // must be the same.
    for (bool destroyTarget : {false, true}) {
        auto& player = engine.CreateGameObject("Player");
        player.transform().SetPosition({0.f, 1.f, 30.f});
        // The handle turns null once the bullet is removed, which is how the removal is seen
        // without touching a dead object.
        Ref<GameObject> bullet = &Fire(player.transform()).gameObject();
        Frame();
        if (destroyTarget)
            engine.Destroy(player);
        Frame();
        // Taken after the first frame without the target; the bullet must then hold this position
        // until it is removed.
        Vector3 stoppedAt = bullet->transform().position();
        engine.RunFrames(56); // 58 frames, just under a second
        ASSERT_TRUE(bullet) << destroyTarget;
        if (destroyTarget) {
            EXPECT_EQ(bullet->transform().position(), stoppedAt);
        }
        // 62 frames in all, a little over one second.
        engine.RunFrames(4);
        EXPECT_FALSE(bullet) << destroyTarget;
    }
}

// A spent bullet's storage serves the next shot: handles to the spent one read null, and the bullet
// made from it flies, trails and is removed exactly as a new one fired beside it.
TEST_F(BulletScene, ABulletUsedAgainIsANewBulletAndOldHandlesReadNull) {
    auto& player = engine.CreateGameObject("Player");
    player.transform().SetPosition({0.f, 1.f, 25.f});

    Bullet& spent = Fire(player.transform());
    Ref<Bullet> oldBullet = &spent;
    Ref<GameObject> oldObject = &spent.gameObject();
    Ref<TrailRenderer> oldTrail = spent.trail;
    // A little over one second, so the bullet has been removed and its storage parked.
    engine.RunFrames(62);
    ASSERT_FALSE(oldBullet);
    EXPECT_EQ(engine.pool().parkedCount(*prototype), 1);

    // One copy is parked: the first shot takes it and the second finds none, so it gets new
    // storage. That gives a reused and a fresh bullet with the same start and target.
    Bullet& reused = Fire(player.transform());
    Bullet& fresh = Fire(player.transform());
    // raw() still gives the stored address, although the handle itself reads null.
    ASSERT_EQ(&reused, oldBullet.raw()) << "the spent bullet's storage is used again";
    ASSERT_NE(&fresh, &reused);
    EXPECT_FALSE(oldBullet);
    EXPECT_FALSE(oldObject);
    EXPECT_FALSE(oldTrail);
    EXPECT_EQ(reused.trail.get(), reused.GetComponent<TrailRenderer>());
    // The timed removal must be set again for the second life, or a reused bullet would never go
    // away.
    EXPECT_TRUE(reused.IsInvoking("DestroyBullet"));

    Ref<Bullet> a = &reused;
    Ref<Bullet> b = &fresh;
    int frames = 0;
    for (; a && b && frames < 120; ++frames) {
        // Halfway the player steps aside; both follow.
        if (frames == 30)
            player.transform().SetPosition({2.f, 1.f, 25.f});
        Frame();
        // Both must vanish in the same frame; one outliving the other means that the reused bullet
        // kept an old timer.
        ASSERT_EQ(bool(a), bool(b)) << "frame " << frames;
        if (!a)
            break;
        EXPECT_EQ(a->transform().position(), b->transform().position()) << "frame " << frames;
        EXPECT_EQ(a->trail->emitting, b->trail->emitting) << "frame " << frames;
        // An assertion, because the loop below uses one trail's length to index both.
        ASSERT_EQ(a->trail->points().size(), b->trail->points().size()) << "frame " << frames;
        for (size_t i = 0; i < a->trail->points().size(); ++i)
            EXPECT_EQ(a->trail->points()[i].position, b->trail->points()[i].position) << "frame " << frames;
    }
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    // The loop breaks before counting the frame that removed them, so 58 to 61 means that they
    // went in frame 59 to 62, around the one second mark.
    EXPECT_GE(frames, 58);
    EXPECT_LE(frames, 61);
}

struct PickupCase {
    const char* name;
    float offset;
    const char* tag;
    bool collected;
};
// Printed by the test runner for each case instead of its raw bytes.
void PrintTo(const PickupCase& c, std::ostream* os) {
    *os << c.name;
}

class DiamondPickup : public EnemyFixture, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(DiamondPickup, SettlesHalfASecondThenFliesOnlyIntoThePlayer) {
    const PickupCase& c = GetParam();
    Sound();
    auto& other = engine.CreateGameObject("Other");
    other.SetTag(c.tag);
    // The trigger radius 1 and the capsule radius 0.4 touch up to a distance of 1.4, so 0.9 and
    // 0.05 both overlap from the start. Only the tag decides whether the diamond is collected.
    other.transform().SetPosition({c.offset, 0.5f, 0.f});
    other.AddComponent<CapsuleCollider>().radius = 0.4f;

    auto& object = engine.CreateGameObject("Diamond");
    object.transform().SetPosition({0.f, 0.5f, 0.f});
    auto& trigger = object.AddComponent<SphereCollider>();
    trigger.isTrigger = true;
    trigger.radius = 1.f;
    auto& body = object.AddComponent<Rigidbody>();
    // Without this the diamond would fall, and the exact comparisons with its start position would
    // fail.
    body.useGravity = false;
    auto& diamond = object.AddComponent<Diamond>();
    diamond.DiamondCollectSound = Clip("DiamondCollect");
    const Vector3 start = object.transform().position();

    // Just short of the half second: even a player already in reach must not have moved it.
    Seconds(0.45f);
    EXPECT_FALSE(diamond.canCollect);
    EXPECT_FALSE(body.isKinematic());
    EXPECT_TRUE(object.activeSelf());
    EXPECT_EQ(object.transform().position(), start);

    // One second in all, which leaves half a second for the flight after settling. The body turns
    // kinematic whether or not someone is there to collect.
    Seconds(0.55f);
    EXPECT_TRUE(diamond.canCollect);
    EXPECT_TRUE(body.isKinematic());
    EXPECT_EQ(diamond.rb.get(), &body);
    EXPECT_EQ(!object.activeSelf(), c.collected);
    EXPECT_EQ(TraceCount("diamond_collected"), c.collected ? 1 : 0);
    EXPECT_EQ(SoundCount("DiamondCollect"), c.collected ? 1 : 0);
    if (c.collected) {
        EXPECT_LT(glm::distance(object.transform().position(), other.transform().position()), 0.1f);
    } else {
        // A guard or an untagged object in reach leaves the diamond exactly where it was.
        EXPECT_EQ(object.transform().position(), start);
    }
}

INSTANTIATE_TEST_SUITE_P(Diamond, DiamondPickup,
                         ::testing::Values(PickupCase{"PlayerInReach", 0.9f, "Player", true},
                                           PickupCase{"PlayerOnTop", 0.05f, "Player", true},
                                           PickupCase{"Guard", 0.9f, "Enemy", false},
                                           PickupCase{"Untagged", 0.9f, "Untagged", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyFixture, ADiamondLeftBehindIsCollectedWhenThePlayerComesBack) {
    auto& player = engine.CreateGameObject("Player");
    player.SetTag("Player");
    player.transform().SetPosition({0.5f, 0.5f, 0.f});
    player.AddComponent<CapsuleCollider>().radius = 0.4f;
    auto& object = engine.CreateGameObject("Diamond");
    object.transform().SetPosition({0.f, 0.5f, 0.f});
    auto& trigger = object.AddComponent<SphereCollider>();
    trigger.isTrigger = true;
    object.AddComponent<Rigidbody>().useGravity = false;
    object.AddComponent<Diamond>();
    // The player leaves at 0.2 s, while the diamond is still settling, so the first contact cannot
    // collect it.
    Seconds(0.2f);
    player.transform().SetPosition({6.f, 0.5f, 0.f});
    Seconds(1.f);
    EXPECT_TRUE(object.activeSelf());
    player.transform().SetPosition({0.8f, 0.5f, 0.f});
    // By now the diamond is 1.2 s old and long settled, so 0.2 s is enough for the new contact to
    // bring it in.
    Seconds(0.2f);
    EXPECT_FALSE(object.activeSelf());
}

} // namespace
} // namespace qs::test
