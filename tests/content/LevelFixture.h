#pragma once
// The wall test level built as the game builds a level, in a fresh engine with an in-memory store and
// a mouse the test drives, stepped headless at 1/60 s a frame.

#include "content/LevelData.h"
#include "content/LevelScene.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/EngineSetup.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/view/Camera.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace qs::test {

struct LevelFixture : ::testing::Test {
    KeyValueStore store;
    InputSystem input;
    std::unique_ptr<Engine> made = CreateEngine({.store = &store, .input = &input});
    Engine& engine = *made;
    LevelScene scene;

    void SetUp() override {
        auto level = LoadLevelFile(std::filesystem::path(QS_SOURCE_DIR) / "assets/levels/test_wall.json");
        ASSERT_TRUE(level);
        // The guard stays where the file puts him, so the test knows where he is.
        level->guards[0].tuning["DefaultSpeed"] = 0.f;
        scene = BuildLevelScene(engine, *level);
        engine.Frame(1.f / 60);
    }
    // A finger down on the screen point where a world point is drawn.
    void PressAt(Vector3 world) {
        Vector3 screen = Camera::main()->WorldToScreenPoint(world);
        input.mouse().SetPosition(screen.x, screen.y);
        input.mouse().SetButton(MouseButton::Left, true);
    }
    void Release() { input.mouse().SetButton(MouseButton::Left, false); }
};

} // namespace qs::test
