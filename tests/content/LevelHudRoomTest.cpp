// The level HUD keeps off the arena's floor, where the guards stand, on the shapes that leave room
// for it above the floor, and the health it draws over the ground lets a press through to walk.

#include "content/LevelData.h"
#include "content/LevelScene.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/EngineSetup.h"
#include "engine/render/Screen.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/Camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace qs::test {
namespace {

const std::filesystem::path kLevels = std::filesystem::path(QS_SOURCE_DIR) / "assets/levels";

struct HudRoom : ::testing::Test {
    KeyValueStore store;
    InputSystem input;
    std::unique_ptr<Engine> made;

    // The level built on a screen of this shape, a few frames in so the camera has settled.
    Engine& Build(const std::filesystem::path& file, glm::vec2 screen) {
        made = CreateEngine({.store = &store, .input = &input});
        Screen::SetSize(screen);
        auto level = LoadLevelFile(file);
        EXPECT_TRUE(level) << file;
        if (level)
            BuildLevelScene(*made, *level);
        for (int i = 0; i < 3; ++i)
            made->Frame(1.f / 60);
        floor = level ? FloorOnScreen(*level) : Rect{};
        return *made;
    }

    // The floor the guards walk on, on the screen: the level's ground less the walls that run right
    // across its top, through the camera as it frames the level.
    static Rect FloorOnScreen(const LevelData& level) {
        const float halfX = level.groundSize.x * 0.5f, halfZ = level.groundSize.y * 0.5f;
        float top = halfZ;
        for (const WallData& w : level.walls)
            if (w.yaw == 0.f && w.center.x - w.size.x * 0.5f <= -halfX && w.center.x + w.size.x * 0.5f >= halfX &&
                w.center.z + w.size.z * 0.5f >= halfZ)
                top = std::min(top, w.center.z - w.size.z * 0.5f);
        const Camera& camera = *Camera::main();
        Vector3 a = camera.WorldToScreenPoint({-halfX, 0.f, -halfZ});
        Vector3 b = camera.WorldToScreenPoint({halfX, 0.f, top});
        return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }

    Rect RectOf(const char* name) const {
        GameObject* object = made->Find(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? made->GetSystem<UiSystem>()->ScreenRect(*object) : Rect{};
    }

    // Whether a finger put down at this screen point is taken by the UI instead of walking the player.
    bool PressTaken(glm::vec2 point) {
        input.mouse().SetPosition(point.x, point.y);
        input.mouse().SetButton(MouseButton::Left, true);
        made->Frame(1.f / 60);
        const bool taken = EventSystem::current().pressTaken();
        input.mouse().SetButton(MouseButton::Left, false);
        made->Frame(1.f / 60);
        return taken;
    }

    Rect floor;
};

float OverlapArea(const Rect& a, const Rect& b) {
    float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0.f && h > 0.f ? w * h : 0.f;
}

// A phone from 9:16 to 9:20 and a 3:4 tablet: each has the ground above the floor deep enough for
// the counters, the health and the level's name, whether on two rows or on one.
const glm::vec2 kShapes[] = {{540.f, 960.f}, {900.f, 1200.f}, {720.f, 1600.f}, {1080.f, 2400.f}};
const char* const kHudPieces[] = {"PauseButton", "TargetTab", "Wallet", "HealthMeter", "LevelText"};

TEST_F(HudRoom, NoPieceOfTheHudCoversTheFloorOfAShippedLevel) {
    std::vector<std::filesystem::path> files{kLevels / "tutorial.json"};
    for (int n = 1; std::filesystem::exists(kLevels / ("level" + std::to_string(n) + ".json")); ++n)
        files.push_back(kLevels / ("level" + std::to_string(n) + ".json"));
    ASSERT_GE(files.size(), 31u);
    for (glm::vec2 shape : kShapes)
        for (const auto& file : files) {
            SCOPED_TRACE(file.filename().string() + " at " + std::to_string(int(shape.x)) + "x" +
                         std::to_string(int(shape.y)));
            Build(file, shape);
            ASSERT_GT(floor.width * floor.height, 0.25f * shape.x * shape.y);
            for (const char* piece : kHudPieces) {
                Rect r = RectOf(piece);
                EXPECT_GT(r.width * r.height, 0.f) << piece;
                EXPECT_LT(OverlapArea(r, floor), 1.f)
                    << piece << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height
                    << " over the floor from y " << floor.y << " to " << floor.y + floor.height;
            }
            if (file != files.front())
                continue;
            // The counters take a press; the health, drawn where the player may walk to, lets it through.
            auto centre = [this](const char* piece) {
                Rect r = RectOf(piece);
                return glm::vec2{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
            };
            EXPECT_TRUE(PressTaken(centre("TargetTab")));
            EXPECT_FALSE(PressTaken(centre("HealthMeter")));
        }
}

// A window that changes shape in the middle of a level lays the HUD out again for the room it has now.
TEST_F(HudRoom, AWindowThatChangesShapeLaysTheHudOutAgain) {
    const std::filesystem::path file = kLevels / "level3.json";
    Build(file, {1080.f, 2400.f});
    for (glm::vec2 shape : {glm::vec2(540.f, 960.f), glm::vec2(900.f, 1200.f), glm::vec2(1080.f, 2400.f)}) {
        SCOPED_TRACE(std::to_string(int(shape.x)) + "x" + std::to_string(int(shape.y)));
        Screen::SetSize(shape);
        made->Frame(1.f / 60);
        floor = FloorOnScreen(*LoadLevelFile(file));
        for (const char* piece : kHudPieces)
            EXPECT_LT(OverlapArea(RectOf(piece), floor), 1.f) << piece;
    }
}

} // namespace
} // namespace qs::test
