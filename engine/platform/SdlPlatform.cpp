#include "engine/platform/SdlPlatform.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/AppHold.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/Application.h"
#include "engine/render/FontPreload.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Screen.h"
#include "engine/view/ViewSystem.h"

#include <chrono>
#include <thread>

namespace qs {

namespace {

void RestoreRenderer(GlesRenderer& renderer) {
    bool restored = renderer.RestoreContext();
    Trace::Emit("gl_context_restored", {{"ok", restored}});
}

} // namespace

int SdlPlatform::Run(Engine& engine, const PlatformRunOptions& options, const FrameHooks& hooks) {
    // The font atlas loads while the window and its GL context are made.
    FontPreload fonts(m_renderer);
    auto window = SdlWindow::Create(m_window);
    if (!window) {
        Log::Error("window: cannot open a window; run with --headless --frames N instead");
        return 1;
    }
    // The audio device opens on a worker while the GL context is made and the first frames draw;
    // the window takes SDL down when it goes, so the opening is waited for before that.
    AudioBackend& audio = AudioSource::backend();
    audio.StartOpening();
    struct OpeningSettled {
        AudioBackend& audio;
        ~OpeningSettled() { audio.FinishOpening(); }
    } openingSettled{audio};
    auto renderer = GlesRenderer::Create(*window, m_renderer, &fonts);
    if (!renderer) {
        Log::Error("render: no usable GL ES 3 context; run with --headless --frames N instead");
        return 1;
    }
    auto* view = engine.GetSystem<ViewSystem>();
    if (view)
        view->SetRenderer(renderer.get());
    Screen::SetSize(glm::vec2(window->screenSize()));
    // Simulated insets stand in for the device's own.
    Screen::SetInsets(options.insets != ScreenInsets{} ? options.insets : window->safeInsets());
    Screen::SetDpi(options.dpi > 0.f               ? options.dpi
                   : window->displayDpi() > 0.f ? window->displayDpi()
                                                 : Screen::kDefaultDpi);
    auto& input = InputSystem::current();
    auto last = std::chrono::steady_clock::now();
    bool running = true;
    auto deadline = std::chrono::steady_clock::now();
    bool focused = true;
    int frame = 0;
    int code = 0;
    while (running) {
        for (const WindowEvent& e : window->PollEvents()) {
            switch (e.type) {
            case WindowEventType::Quit:
                running = false;
                break;
            case WindowEventType::Back:
                // The game decides: a level goes back to the menu, the menu asks before quitting.
                Application::PressBack();
                break;
            case WindowEventType::FocusLost:
                // A window that lost the focus has lost the fingers on it too.
                input.touchscreen().CancelFingers();
                focused = false;
                Application::SetFocused(false);
                AppHold::SyncAudio();
                break;
            case WindowEventType::FocusGained:
                focused = true;
                Application::SetFocused(true);
                // Still paused when a full-screen ad holds the game.
                AppHold::SyncAudio();
                break;
            case WindowEventType::Background:
                input.touchscreen().CancelFingers();
                AppLifecycle::EnterBackground();
                break;
            case WindowEventType::Foreground:
                AppLifecycle::EnterForeground();
                break;
            case WindowEventType::PointerDown:
            case WindowEventType::PointerMove:
            case WindowEventType::PointerUp:
                input.mouse().SetPosition(e.position.x, e.position.y);
                if (e.type != WindowEventType::PointerMove && e.pointerId == 1)
                    input.mouse().SetButton(MouseButton::Left, e.type == WindowEventType::PointerDown);
                break;
            case WindowEventType::TouchDown:
                input.touchscreen().FingerDown(e.pointerId, e.position);
                break;
            case WindowEventType::TouchMove:
                input.touchscreen().FingerMove(e.pointerId, e.position);
                break;
            case WindowEventType::TouchUp:
                input.touchscreen().FingerUp(e.pointerId, e.position);
                break;
            case WindowEventType::TouchCancel:
                input.touchscreen().CancelFingers();
                break;
            case WindowEventType::ContextReset:
                RestoreRenderer(*renderer);
                break;
            case WindowEventType::Resized:
                break;
            }
        }
        if (!running || Application::quitRequested())
            break;
        if (hooks.stopCode && (code = hooks.stopCode()) != 0)
            break;
        Screen::SetSize(glm::vec2(window->screenSize()));
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // A replay's frames take the times they took when they were recorded, focus or not.
        std::optional<float> given = hooks.frameSeconds ? hooks.frameSeconds(frame + 1) : std::nullopt;
        if (hooks.beforeFrame)
            hooks.beforeFrame(frame + 1);
        if (frame + 1 == options.dropGlContextAtFrame) {
            Log::Debug("window: dropping the GL context before frame {}", frame + 1);
            if (window->ReplaceContext())
                RestoreRenderer(*renderer);
        }
        // A game without focus is paused: no game time passes.
        engine.Frame(given ? *given : focused ? dt : 0.f);
        ++frame;
        if (!options.screenshot.empty() && options.frames > 0 && frame == options.frames)
            renderer->SaveScreenshot(options.screenshot);
        // Presenting swaps the window's buffers.
        renderer->Present();
        if (hooks.afterFrame)
            hooks.afterFrame(frame);
        if (options.frames > 0 && frame >= options.frames)
            running = false;
        // The target frame rate paces the loop.
        // Deadlines follow one another, so a late wake-up does not push every later frame back;
        // a frame that overran by more than a whole frame starts the schedule afresh.
        // A replay waits for the next frame as long as that frame's recorded delta, so it plays in
        // real time as it was recorded.
        std::optional<float> next = hooks.frameSeconds ? hooks.frameSeconds(frame + 1) : std::nullopt;
        auto frameTime = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(next ? double(*next) : Application::targetFrameSeconds()));
        deadline += frameTime;
        auto wake = std::chrono::steady_clock::now();
        if (wake > deadline + frameTime)
            deadline = wake;
        std::this_thread::sleep_until(deadline);
    }
    if (view)
        view->SetRenderer(nullptr);
    renderer.reset();
    return code;
}

} // namespace qs
