// The level scene built from a real level file, stepped in the real engine loop.

#include "content/LevelScene.h"
#include "content/Layers.h"
#include "content/LevelData.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudio.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputUpdateSystem.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/Camera.h"
#include "engine/view/LineRenderer.h"
#include "engine/view/ViewSystem.h"
#include "game/enemies/EnemyAI.h"
#include "game/level/InGameManager.h"
#include "game/level/InGameUIHandler.h"
#include "game/player/Player.h"
#include "content/sounds/SoundBank.h"
#include "game/shell/MusicMix.h"
#include "game/shell/SoundManager.h"

#include "engine/platform/EngineSetup.h"
#include "tests/content/LevelFixture.h"

#include <gtest/gtest.h>

namespace qs::test {
namespace {

struct LevelSceneFixture : LevelFixture {};

TEST_F(LevelSceneFixture, TheSceneHoldsWhatTheLevelFileSays) {
    GameObject* ground = engine.Find("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->layer(), Layers::kGround);
    GameObject* wall = engine.Find("Wall 0");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->layer(), Layers::kObstacle);
    ASSERT_EQ(scene.guards.size(), 1u);
    EXPECT_TRUE(scene.guards[0]->gameObject().CompareTag("Enemy"));
    EXPECT_EQ(scene.guards[0]->gameObject().layer(), Layers::kEnemy);
    EXPECT_NE(scene.player->GetComponent<NavMeshAgent>(), nullptr);
    EXPECT_NEAR(scene.player->transform().position().z, -6.f, 0.05f);
    for (const char* name : {"Diamond", "BloodSplat", "Bullet"}) {
        ASSERT_NE(engine.Find(name), nullptr) << name;
        EXPECT_FALSE(engine.Find(name)->activeSelf()) << name << " is a template";
    }
    EXPECT_EQ(InGameUIHandler::instance->TargetLeftText->text, "0/1");
    EXPECT_FALSE(InGameUIHandler::instance->WinPanel->activeSelf());
}

TEST_F(LevelSceneFixture, HoldingBehindTheWallWalksRoundItAndTheLineShowsThePath) {
    PressAt({0.f, 0.f, 3.f});
    engine.Frame(1.f / 60);
    Release();
    engine.Frame(1.f / 60);
    auto* agent = scene.player->GetComponent<NavMeshAgent>();
    auto* line = engine.Find("Path")->GetComponent<LineRenderer>();
    ASSERT_TRUE(agent->hasPath());
    EXPECT_GE(agent->path().corners.size(), 3u);
    bool arrived = false;
    for (int i = 0; i < 600 && !arrived; ++i) {
        engine.Frame(1.f / 60);
        // The wall spans x -4..4 at z 0: the player never walks through it.
        Vector3 p = scene.player->transform().position();
        EXPECT_FALSE(std::abs(p.x) < 4.f && std::abs(p.z) < 0.5f) << p.x << " " << p.z;
        arrived = !agent->hasPath();
    }
    EXPECT_TRUE(arrived);
    engine.Frame(1.f / 60); // the player redraws its line in the frame after the agent arrives
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_NEAR(scene.player->transform().position().z, 3.f, 0.15f);
}

TEST_F(LevelSceneFixture, ATapOnTheGuardChasesRoundTheWallAndWinsTheLevel) {
    Vector3 guard = scene.guards[0]->transform().position();
    PressAt(guard + Vector3(0.f, 1.f, 0.f));
    engine.Frame(1.f / 60);
    Release();
    bool killed = false;
    for (int i = 0; i < 600 && !killed; ++i) {
        engine.Frame(1.f / 60);
        killed = !scene.guards[0]->gameObject().activeSelf();
    }
    ASSERT_TRUE(killed);
    EXPECT_EQ(InGameUIHandler::instance->TargetLeftText->text, "1/1");
    EXPECT_EQ(Prefs::GetInt("TotalCurrency"), 200);
    engine.RunFrames(121);
    EXPECT_TRUE(InGameUIHandler::instance->WinPanel->activeSelf());
    EXPECT_EQ(InGameUIHandler::instance->WinCoins->text, "200");
}

// The camera and the UI share one screen, so a world point reaches the button drawn over it, and one
// the camera does not show reaches none, however far a panel's rectangle would stretch.
TEST_F(LevelSceneFixture, AWorldPointReachesTheButtonOverItAndNoneOffTheScreen) {
    auto* ui = engine.GetSystem<UiSystem>();
    EXPECT_EQ(ui->screenSize(), Camera::screenSize());
    InGameUIHandler::instance->OpenRevivePenel();
    auto& retry = *engine.Find("GiveUpButton")->GetComponent<qs::Button>();
    int clicks = 0;
    retry.onClick.AddListener([&] { ++clicks; });
    engine.Frame(1.f / 60);
    Rect rect = ui->ScreenRect(retry.gameObject());
    glm::vec2 centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
    glm::vec2 screen = ui->screenSize();
    struct Case {
        const char* where;
        glm::vec2 screenPoint;
        bool clicks;
    };
    const Case cases[] = {
        {"on RETRY", centre, true},
        {"right of the screen, level with RETRY", {screen.x + 100.f, centre.y}, false},
        {"left of the screen", {-100.f, centre.y}, false},
        {"below the screen", {centre.x, -60.f}, false},
        {"above the screen", {centre.x, screen.y + 60.f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // The ground point the camera shows at that screen point.
        Ray ray = Camera::main()->ScreenPointToRay(Vector3(c.screenPoint, 0.f));
        ASSERT_LT(ray.direction.y, 0.f);
        Vector3 world = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
        int before = clicks;
        PressAt(world);
        Release();
        engine.Frame(1.f / 60);
        EXPECT_EQ(clicks - before, c.clicks ? 1 : 0);
        InGameUIHandler::instance->OpenRevivePenel();
    }
}

// The tutorial's tip stays readable: inside the level view, above the strip the bottom banner
// covers, and below the player's start and the counters at the top.
TEST(LevelSceneTutorial, TheTipSitsInTheLevelViewClearOfTheBannerThePlayerAndTheCounters) {
    KeyValueStore store;
    InputSystem input;
    std::unique_ptr<Engine> made = CreateEngine({.store = &store, .input = &input});
    Engine& engine = *made;
    auto level = LoadLevelFile(std::filesystem::path(QS_SOURCE_DIR) / "assets/levels/tutorial.json");
    ASSERT_TRUE(level);
    ASSERT_FALSE(level->tutorialText.empty());
    BuildLevelScene(engine, *level);
    engine.Frame(1.f / 60);
    auto* ui = engine.GetSystem<UiSystem>();
    GameObject* tip = engine.Find("Tutorial");
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->activeInHierarchy());
    Rect r = ui->ScreenRect(*tip);
    glm::vec2 screen = ui->screenSize();
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_GE(r.y, camera->rect().y * screen.y) << "under the banner";
    Vector3 player = camera->WorldToScreenPoint(engine.Find("Player")->transform().position());
    EXPECT_LT(r.y + r.height, player.y - 0.02f * screen.y) << "over the player's start";
    Rect counters = ui->ScreenRect(*engine.Find("TargetTab"));
    EXPECT_LT(r.y + r.height, counters.y);
}

// The level plays music of its own, not the menu's, at the bed level under the effects.
TEST_F(LevelSceneFixture, TheLevelPlaysItsOwnMusicUnderTheEffects) {
    ASSERT_TRUE(SoundManager::instance);
    const SoundManager& sound = *SoundManager::instance;
    ASSERT_TRUE(sound.Music);
    ASSERT_NE(sound.Music->clip, nullptr);
    EXPECT_EQ(sound.Music->clip->name(), SoundBank::kLevelMusic);
    EXPECT_TRUE(sound.Music->isPlaying());
    const auto* mix = sound.gameObject().GetComponent<MusicMix>();
    ASSERT_NE(mix, nullptr);
    EXPECT_FLOAT_EQ(sound.Music->volume(), mix->bedVolume);
    EXPECT_LT(mix->bedVolume, 0.5f);
}

// Every button of the level clicks as it is pressed, through the sound manager's "Click" effect.
TEST_F(LevelSceneFixture, EveryButtonOfTheLevelPlaysTheClick) {
    auto& audio = dynamic_cast<NullAudio&>(AudioSource::backend());
    std::vector<qs::Button*> buttons;
    std::vector<GameObject*> stack{engine.Find("Canvas")};
    ASSERT_NE(stack[0], nullptr);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (auto* b = o->GetComponent<qs::Button>())
            buttons.push_back(b);
        for (Transform* child : o->transform().children())
            stack.push_back(&child->gameObject());
    }
    ASSERT_GE(buttons.size(), 4u) << "the win and revive panels' buttons";

    // One press from the pointer: the click sounds as the button is let go.
    InGameUIHandler::instance->OpenRevivePenel();
    engine.Frame(1.f / 60);
    audio.ClearPlays();
    GameObject* giveUp = engine.Find("GiveUpButton");
    ASSERT_NE(giveUp, nullptr);
    Rect rect = engine.GetSystem<UiSystem>()->ScreenRect(*giveUp);
    input.mouse().SetPosition(rect.x + rect.width / 2, rect.y + rect.height / 2);
    input.mouse().SetButton(MouseButton::Left, true);
    engine.Frame(1.f / 60);
    EXPECT_EQ(audio.PlayCount(SoundManager::instance->VFX->sourceId(), "Click"), 0);
    input.mouse().SetButton(MouseButton::Left, false);
    engine.Frame(1.f / 60);
    EXPECT_EQ(audio.PlayCount(SoundManager::instance->VFX->sourceId(), "Click"), 1);

    // Then every button, each shown and clicked as the player would, before any frame acts on it.
    for (qs::Button* button : buttons) {
        SCOPED_TRACE(button->gameObject().name());
        for (Transform* t = &button->transform(); t; t = t->parent())
            t->gameObject().SetActive(true);
        button->interactable = true;
        audio.ClearPlays();
        ASSERT_TRUE(engine.GetSystem<UiSystem>()->ClickByName(button->gameObject().name()));
        ASSERT_EQ(audio.plays().size(), 1u);
        const NullAudio::PlayRecord& play = audio.plays()[0];
        EXPECT_EQ(play.clip, "Click");
        EXPECT_EQ(play.kind, NullAudio::PlayKind::OneShot);
        // On the effects source, so switching effects off silences it.
        EXPECT_EQ(play.source, SoundManager::instance->VFX->sourceId());
    }
}

} // namespace
} // namespace qs::test
