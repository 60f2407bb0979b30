#pragma once
// What the tests that draw the game in a window share: the window and its renderer, the game itself
// drawing into it, and the pictures they keep (in the test's temporary folder, or in
// QS_SCREENSHOT_DIR for a person to look at).

#include "content/BuildList.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineSetup.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlWindow.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/ViewSystem.h"
#include "tests/engine/render/TestGpu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace qs {

// Saves a picture as `stem`.png among the kept screenshots.
inline void KeepShot(const Image& image, const std::string& stem) {
    std::filesystem::path dir = testing::TempDir();
    if (const char* keep = std::getenv("QS_SCREENSHOT_DIR"))
        dir = keep;
    EXPECT_TRUE(SavePng(image, (dir / (stem + ".png")).string()));
}

// A window of `size` points with its renderer; the test fails at once where either cannot be made.
template <class Base = testing::Test> class WindowTest : public Base {
protected:
    void OpenWindow(glm::ivec2 size) {
        Log::SetConsoleEnabled(false);
        TestGpu gpu = TestGpu::Open(size.x, size.y);
        m_window = std::move(gpu.window);
        m_renderer = std::move(gpu.renderer);
        ASSERT_TRUE(m_window);
        ASSERT_TRUE(m_renderer);
    }

    std::unique_ptr<SdlWindow> m_window;
    std::unique_ptr<GlesRenderer> m_renderer;
};

// The whole game, its build list registered, drawing into the window as the app runs it.
template <class Base = testing::Test> class GameWindowTest : public WindowTest<Base> {
protected:
    // Opens the window and starts the game on a screen of the window's size; no scene is loaded yet.
    void StartGame(glm::ivec2 window, NetworkReachability reachability) {
        this->OpenWindow(window);
        if (testing::Test::HasFatalFailure())
            return;
        m_engine = CreateEngine({.store = &m_store});
        Screen::SetSize(glm::vec2(this->m_window->screenSize()));
        Application::SetReachabilityProvider([reachability] { return reachability; });
        m_engine->GetSystem<ViewSystem>()->SetRenderer(this->m_renderer.get());
        RegisterBuildList(*m_engine, AssetTree::Packaged());
    }
    void TearDown() override {
        if (m_engine)
            m_engine->GetSystem<ViewSystem>()->SetRenderer(nullptr);
        m_engine.reset();
    }

    template <class P> bool FramesUntil(P predicate, int limit = 1200) {
        for (int i = 0; i < limit && !predicate(); ++i)
            Frame();
        return predicate();
    }
    void Frame() {
        m_engine->Frame(1.f / 60.f);
        this->m_renderer->Present();
    }
    bool Shown(const char* name) const {
        GameObject* o = m_engine->Find(name);
        return o && o->activeInHierarchy();
    }
    bool Click(const char* name) { return m_engine->GetSystem<UiSystem>()->ClickByName(name); }

    // Draws one more frame and keeps its picture as `stem`.png.
    Image Shoot(const std::string& stem) {
        m_engine->Frame(1.f / 60.f);
        Image image;
        EXPECT_TRUE(this->m_renderer->ReadPixels(image));
        this->m_renderer->Present();
        KeepShot(image, stem);
        return image;
    }

    KeyValueStore m_store;
    std::unique_ptr<Engine> m_engine;
};

} // namespace qs
