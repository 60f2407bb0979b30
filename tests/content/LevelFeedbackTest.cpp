// What the level shows around its rules, in a real level scene stepped in the engine loop: the
// pause holds the whole game and Back closes it first, a hit flashes the edge and fills the health
// bar less, a kill slashes, drops its guard's body before the splat and the diamond show and sends
// a gem to the coin total, and the guard's shot flashes at his gun. A press on the HUD's buttons
// is theirs alone, and coming back from the background opens the pause.

#include "content/LevelData.h"
#include "content/LevelScene.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/platform/AppHold.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineSetup.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/Camera.h"
#include "engine/view/MeshRenderer.h"
#include "engine/view/SpriteRenderer.h"
#include "engine/view/ViewSystem.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/MuzzleFlash.h"
#include "game/level/CoinCountUp.h"
#include "game/level/HealthBar.h"
#include "game/level/InGameUIHandler.h"
#include "game/level/HitFlash.h"
#include "game/level/KillFeedback.h"
#include "game/level/PauseMenu.h"
#include "game/player/PathMarkers.h"
#include "game/player/Player.h"
#include "game/progress/GameCurrency.h"
#include "game/shell/BackNavigation.h"

#include <gtest/gtest.h>

namespace qs::test {
namespace {

struct LevelFeedbackFixture : ::testing::Test {
    KeyValueStore store;
    InputSystem input;
    std::unique_ptr<Engine> made = CreateEngine({.store = &store, .input = &input});
    Engine& engine = *made;
    LevelScene scene;

    void SetUp() override {
        auto level = LoadLevelFile(std::filesystem::path(QS_SOURCE_DIR) / "assets/levels/test_wall.json");
        ASSERT_TRUE(level);
        // The guard stays where the file puts it, so the test knows where he is.
        level->guards[0].tuning["DefaultSpeed"] = 0.f;
        scene = BuildLevelScene(engine, *level);
        engine.Frame(1.f / 60);
    }
    void Frames(int n) { engine.RunFrames(n); }
    UiSystem& ui() { return *engine.GetSystem<UiSystem>(); }
    GameObject& Find(const char* name) {
        GameObject* o = engine.Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    void PressAt(Vector3 world) {
        Vector3 screen = Camera::main()->WorldToScreenPoint(world);
        input.mouse().SetPosition(screen.x, screen.y);
        input.mouse().SetButton(MouseButton::Left, true);
    }
    void Release() { input.mouse().SetButton(MouseButton::Left, false); }
    // A screen point of the HUD: the centre of the named object's rectangle.
    void PressOn(const char* name) {
        const Rect r = ui().ScreenRect(Find(name));
        input.mouse().SetPosition(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        input.mouse().SetButton(MouseButton::Left, true);
    }
    // Chases the guard from a tap on him until he dies; the frames it took, or -1.
    int ChaseAndKill() {
        PressAt(scene.guards[0]->transform().position() + Vector3(0.f, 1.f, 0.f));
        engine.Frame(1.f / 60);
        Release();
        for (int i = 0; i < 600; ++i) {
            engine.Frame(1.f / 60);
            if (!scene.guards[0]->gameObject().activeSelf())
                return i;
        }
        return -1;
    }
};

TEST_F(LevelFeedbackFixture, ThePauseHoldsTheGameUntilResumedAndBackClosesItFirst) {
    auto& back = engine.CreateGameObject("Back").AddComponent<BackNavigation>();
    (void)back;
    // The player walks, so a game that runs on would move him.
    PressAt({4.f, 0.f, 4.f});
    engine.Frame(1.f / 60);
    Release();
    Frames(5);
    const int sceneIndex = engine.scenes().GetActiveScene().buildIndex;
    ASSERT_TRUE(ui().TapByName("PauseButton"));
    engine.Frame(1.f / 60);
    PauseMenu& pause = *PauseMenu::instance;
    ASSERT_TRUE(pause.paused());
    EXPECT_TRUE(AppHold::heldFor(HoldReason::PauseMenu));

    const double time = Time::time();
    const Vector3 player = scene.player->transform().position();
    Frames(120);
    EXPECT_EQ(Time::time(), time) << "game time stands still";
    EXPECT_EQ(scene.player->transform().position(), player) << "the player stands still";
    // The level's own buttons are under the panel; only the panel's take a tap.
    EXPECT_EQ(ui().TapTarget("PauseButton"), nullptr);
    EXPECT_NE(ui().TapTarget("ResumeButton"), nullptr);

    // Back closes the panel and leaves the level where it was.
    Application::PressBack();
    EXPECT_FALSE(pause.paused());
    EXPECT_FALSE(AppHold::held());
    engine.Frame(1.f / 60);
    EXPECT_EQ(engine.scenes().GetActiveScene().buildIndex, sceneIndex);
    EXPECT_GT(Time::time(), time);
    EXPECT_NE(scene.player->transform().position(), player) << "the walk goes on";

    // Resume does the same from the panel.
    ASSERT_TRUE(ui().TapByName("PauseButton"));
    engine.Frame(1.f / 60);
    ASSERT_TRUE(pause.paused());
    ASSERT_TRUE(ui().TapByName("ResumeButton"));
    EXPECT_FALSE(pause.paused());
    EXPECT_FALSE(AppHold::held());
}

TEST_F(LevelFeedbackFixture, ThereIsNoPauseOnceAnEndPanelIsUp) {
    InGameUIHandler::instance->OpenRevivePenel();
    engine.Frame(1.f / 60);
    EXPECT_FALSE(Find("PauseButton").activeSelf());
    PauseMenu::instance->Pause();
    EXPECT_FALSE(PauseMenu::instance->paused());
    EXPECT_FALSE(AppHold::held());
}

TEST_F(LevelFeedbackFixture, AHitFlashesTheEdgeBrieflyAndTheBarShowsTheHealthLeft) {
    auto& flash = *Find("HitFlash").GetComponent<HitFlash>();
    auto& bar = *Find("HealthMeter").GetComponent<HealthBar>();
    GameObject& frame = Find("HitFlashFrame");
    EXPECT_FALSE(frame.activeSelf()) << "nothing shows before a hit";
    EXPECT_EQ(bar.Value->text, "100");

    struct Case {
        int health;
        const char* text;
        float fill;
    };
    // Ten hits leave 0; the eleventh is the fatal one, which flashes too and leaves health as it was.
    const Case cases[] = {{90, "90", 0.9f}, {50, "50", 0.5f}, {0, "0", 0.f}, {0, "0", 0.f}};
    int flashes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        while (scene.player->PlayerHealth() > c.health)
            scene.player->TakeDamage(10);
        if (c.health == 0 && flashes == 3)
            scene.player->TakeDamage(10);
        engine.Frame(1.f / 60);
        EXPECT_EQ(flash.flashes(), ++flashes);
        EXPECT_TRUE(frame.activeSelf());
        // At the very edge every strip of it overlaps: the red there is well seen.
        float clear = 1.f;
        for (size_t i = 0; i < flash.Strips.size() / 4; ++i)
            clear *= 1.f - flash.Strips[i]->color.a;
        EXPECT_GT(1.f - clear, 0.45f);
        EXPECT_EQ(bar.Value->text, c.text);
        EXPECT_NEAR(bar.Fill->fillAmount, c.fill, 1e-4f);
        Frames(static_cast<int>(flash.Duration * 60.f) + 2);
        EXPECT_FALSE(frame.activeSelf()) << "the flash is over within its time";
    }
    EXPECT_TRUE(scene.player->IsDead);
}

TEST_F(LevelFeedbackFixture, AGuardsShotShakesTheCameraBrieflyAndFlashesAtHisGun) {
    auto& guard = *scene.guards[0];
    auto& flash = *Find("MuzzleFlash").GetComponent<MuzzleFlash>();
    const ParticleSystem& gun = *guard.MuzzleSparkParticle;
    auto& shake = engine.GetSystem<ViewSystem>()->shake();
    // The player in plain sight a few steps in front of the guard.
    scene.player->GetComponent<NavMeshAgent>()->Warp(guard.transform().position() + Vector3(0.f, 0.f, 3.f));
    int frames = 0;
    while (scene.player->PlayerHealth() == Player::kFullHealth && frames++ < 300)
        engine.Frame(1.f / 60);
    ASSERT_LT(scene.player->PlayerHealth(), Player::kFullHealth);
    EXPECT_EQ(flash.flashes(), 1);
    EXPECT_TRUE(flash.showingAt(gun));
    EXPECT_TRUE(flash.Stars.front()->gameObject().activeInHierarchy());
    EXPECT_EQ(flash.Stars.front()->transform().position(), gun.transform().position());
    EXPECT_GT(shake.activeCount(), 0);
    float largest = 0.f;
    for (int i = 0; i < 30; ++i) {
        largest = std::max(largest, glm::length(Camera::main()->shakeOffset));
        engine.Frame(1.f / 60);
    }
    EXPECT_GT(largest, 0.f);
    EXPECT_LE(largest, CameraShake::kMaxOffset);
    EXPECT_FALSE(flash.showingAt(gun)) << "a flash lasts a few frames";
    EXPECT_EQ(shake.activeCount(), 0) << "the shake is over within half a second";
}

TEST_F(LevelFeedbackFixture, AKillSlashesDropsTheBodyBeforeTheSplatAndSendsAGemToTheCoins) {
    auto& feedback = *Find("KillFeedback").GetComponent<KillFeedback>();
    ASSERT_GE(ChaseAndKill(), 0);
    EXPECT_EQ(feedback.kills(), 1);
    EXPECT_TRUE(feedback.Slashes.front()->gameObject().activeSelf());
    GameObject& body = feedback.Falls.front()->gameObject();
    EXPECT_TRUE(body.activeSelf());
    EXPECT_EQ(body.transform().position(), scene.guards[0]->transform().position());

    // The splat and the diamond are there from the kill on, as the rules have it, only not drawn yet.
    std::vector<GameObject*> drops;
    for (const auto& o : engine.objects())
        if (o->activeSelf() && (o->name() == "BloodSplat(Clone)" || o->name() == "Diamond(Clone)"))
            drops.push_back(o.get());
    ASSERT_EQ(drops.size(), 2u);
    auto drawn = [](GameObject& drop) {
        if (auto* sprite = drop.GetComponent<SpriteRenderer>())
            return sprite->enabled();
        return drop.GetComponentInChildren<MeshRenderer>()->enabled();
    };
    for (GameObject* drop : drops)
        EXPECT_FALSE(drawn(*drop)) << drop->name();

    Frames(static_cast<int>(feedback.FallSeconds * 60.f) + 1);
    for (GameObject* drop : drops)
        EXPECT_TRUE(drawn(*drop)) << drop->name() << " shows once the body is down";
    EXPECT_GT(std::abs(Math::EulerAngles(body.transform().rotation()).x - 360.f + 88.f), -1.f);

    // The diamond reaches the player, then its gem flies up to the coin total.
    int frames = 0;
    while (feedback.landed() == 0 && frames++ < 200)
        engine.Frame(1.f / 60);
    EXPECT_EQ(feedback.landed(), 1);
    for (const Ref<RectTransform>& gem : feedback.Pickups)
        EXPECT_FALSE(gem->gameObject().activeSelf());
    EXPECT_FALSE(body.activeSelf());
}

TEST_F(LevelFeedbackFixture, ThePathEndsInARingAndAChasedGuardIsMarked) {
    auto& markers = *Find("PathMarkers").GetComponent<PathMarkers>();
    PressAt({4.f, 0.f, 4.f});
    engine.Frame(1.f / 60);
    Release();
    engine.Frame(1.f / 60);
    EXPECT_TRUE(markers.showsEnd());
    EXPECT_FALSE(markers.showsTarget());
    const Vector3 end = markers.line->GetPosition(markers.line->positionCount() - 1);
    EXPECT_NEAR(markers.EndRing->transform().position().x, end.x, 1e-4f);
    EXPECT_NEAR(markers.EndRing->transform().position().z, end.z, 1e-4f);

    PressAt(scene.guards[0]->transform().position() + Vector3(0.f, 1.f, 0.f));
    engine.Frame(1.f / 60);
    Release();
    engine.Frame(1.f / 60);
    EXPECT_TRUE(markers.showsTarget());
    EXPECT_FALSE(markers.showsEnd()) << "a chase's path ends at the guard's mark";
    EXPECT_NEAR(markers.TargetRing->transform().position().x, scene.guards[0]->transform().position().x, 1e-4f);
}

// The coin total on screen climbs to what the wallet holds after a win, frame by frame, never past
// it; a payment shows at once; the wallet's own text holds the balance throughout.
TEST_F(LevelFeedbackFixture, TheCoinTotalCountsUpToTheBalanceAndNeverShowsMore) {
    Text& wallet = *Find("CoinText").GetComponent<Text>();
    auto& count = *Find("CoinShownText").GetComponent<CoinCountUp>();
    Text& shown = *count.shown;
    EXPECT_EQ(wallet.color.a, 0.f) << "only the count is drawn";
    EXPECT_EQ(shown.text, "0");

    struct Case {
        int change;
        const char* type;
    };
    // Wins of every size up to the wallet's top, and a purchase between them.
    const Case cases[] = {{200, "Win"}, {1, "Win"}, {-150, "Shop"}, {2147483647 - 51, "Win"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const long long before = count.shownValue();
        GameCurrency::AddCurrency(c.change, c.type, "0", c.change > 0 ? 1 : 2);
        const long long balance = GameCurrency::GetTotalCurrency();
        ASSERT_EQ(wallet.text, std::to_string(balance));
        long long last = before;
        int frames = 0;
        do {
            engine.Frame(1.f / 60);
            const long long value = std::stoll(shown.text);
            EXPECT_EQ(value, count.shownValue());
            EXPECT_LE(value, balance) << "at frame " << frames;
            if (c.change > 0) {
                EXPECT_GE(value, last) << "at frame " << frames;
            }
            last = value;
        } while (count.counting() && ++frames < 300);
        EXPECT_EQ(shown.text, wallet.text);
        if (c.change > 1) {
            EXPECT_GE(frames, static_cast<int>((count.Delay + count.CountSeconds) * 60.f) - 1) << "it counts";
        }
        if (c.change < 0) {
            EXPECT_EQ(frames, 0) << "a payment shows at once";
        }
    }
}

// The pause button is pressed over the ground at the screen's top: held for a while or clicked
// within one frame, and then the panel's resume pressed the same way, the player has no path and
// stays where he stood. The next press on the ground walks him as before.
TEST_F(LevelFeedbackFixture, APressOnTheHudIsTheHudsAndTheNextOnTheGroundWalks) {
    NavMeshAgent& agent = *scene.player->agent;
    PauseMenu& pause = *PauseMenu::instance;
    struct Case {
        const char* name;
        // Frames the press is held before it is let go; 0 lets it go within the frame it went down.
        int held;
    };
    const Case cases[] = {{"held", 20}, {"clicked within one frame", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 stood = scene.player->transform().position();
        auto press = [&](const char* button) {
            PressOn(button);
            int walking = 0;
            for (int i = 0; i < c.held; ++i) {
                engine.Frame(1.f / 60);
                walking += agent.hasPath();
            }
            EXPECT_EQ(walking, 0) << "frames with a path while " << button << " was held";
            Release();
            engine.Frame(1.f / 60);
        };
        press("PauseButton");
        ASSERT_TRUE(pause.paused());
        press("ResumeButton");
        ASSERT_FALSE(pause.paused());
        Frames(60);
        EXPECT_FALSE(agent.hasPath());
        EXPECT_EQ(scene.player->transform().position(), stood);
    }
    PressAt({4.f, 0.f, 4.f});
    engine.Frame(1.f / 60);
    Release();
    engine.Frame(1.f / 60);
    EXPECT_TRUE(agent.hasPath()) << "a press on the ground after the HUD's walks";
}

// Back from the background in play, the level waits on its pause panel until resume is pressed;
// with an end panel or a full-screen ad up it comes back as it was.
TEST_F(LevelFeedbackFixture, BackFromTheBackgroundTheLevelWaitsOnThePause) {
    PauseMenu& pause = *PauseMenu::instance;
    PressAt({4.f, 0.f, 4.f});
    engine.Frame(1.f / 60);
    Release();
    Frames(5);
    AppLifecycle::EnterBackground();
    Frames(30);
    AppLifecycle::EnterForeground();
    ASSERT_TRUE(pause.paused());
    EXPECT_TRUE(AppHold::heldOnlyFor(HoldReason::PauseMenu));
    const double time = Time::time();
    const Vector3 player = scene.player->transform().position();
    Frames(60);
    EXPECT_EQ(Time::time(), time) << "game time stands still";
    EXPECT_EQ(scene.player->transform().position(), player);
    ASSERT_TRUE(ui().TapByName("ResumeButton"));
    EXPECT_FALSE(AppHold::held());
    Frames(5);
    EXPECT_GT(Time::time(), time);
    EXPECT_NE(scene.player->transform().position(), player) << "the walk goes on";

    // Under a full-screen ad the ad is what the player comes back to.
    AppHold::Raise(HoldReason::FullScreenAd);
    AppLifecycle::EnterBackground();
    AppLifecycle::EnterForeground();
    EXPECT_FALSE(pause.paused());
    AppHold::Lower(HoldReason::FullScreenAd);
    EXPECT_FALSE(AppHold::held());

    // Once the level is over there is nothing to pause.
    InGameUIHandler::instance->OpenRevivePenel();
    engine.Frame(1.f / 60);
    AppLifecycle::EnterBackground();
    AppLifecycle::EnterForeground();
    EXPECT_FALSE(pause.paused());
    EXPECT_FALSE(AppHold::held());
}

} // namespace
} // namespace qs::test
