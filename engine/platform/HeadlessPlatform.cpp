/*
 * Drives an engine for a fixed number of frames without a window and without waiting between them.
 * Run sets the screen from the options, gives the view a null renderer, then loops until the count
 * is reached, a quit is requested or stopCode returns non-zero. It finishes with a trace event and
 * the exit code.
 */
#include "engine/platform/HeadlessPlatform.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Screen.h"
#include "engine/view/ViewSystem.h"

namespace qs {

int HeadlessPlatform::Run(Engine& engine, const PlatformRunOptions& options, const FrameHooks& hooks) {
    if (options.frames <= 0) {
        Log::Error("headless: --frames N is needed to know when to stop");
        return 2;
    }
    Log::Debug("headless: running {} frames of 1/60 s (no window)", options.frames);
    // Both sides must be positive: 1080 by 0 falls back to the whole reference size.
    const glm::vec2 screen = options.screen.x > 0.f && options.screen.y > 0.f ? options.screen : Screen::kReferenceSize;
    NullRenderer renderer{glm::ivec2(screen)};
    Screen::SetSize(glm::vec2(renderer.screenSize()));
    Screen::SetInsets(options.insets);
    Screen::SetDpi(options.dpi > 0.f ? options.dpi : Screen::kDefaultDpi);
    auto* view = engine.GetSystem<ViewSystem>();
    if (view)
        view->SetRenderer(&renderer);
    int frames = 0;
    int code = 0;
    while (frames < options.frames && !Application::quitRequested()) {
        // Asked before the frame, so a stop on the third pass reports 2 frames.
        if (hooks.stopCode && (code = hooks.stopCode()) != 0)
            break;
        if (hooks.beforeFrame)
            hooks.beforeFrame(frames + 1);
        std::optional<float> given = hooks.frameSeconds ? hooks.frameSeconds(frames + 1) : std::nullopt;
        engine.Frame(given ? *given : 1.f / 60.f);
        ++frames;
        if (hooks.afterFrame)
            hooks.afterFrame(frames);
    }
    nlohmann::json end = {{"frames", frames}};
    if (code != 0)
        end["code"] = code;
    Trace::Emit("run_end", end);
    // The renderer is a local of Run, so the view must let go of it before it is destroyed.
    if (view)
        view->SetRenderer(nullptr);
    return code;
}

} // namespace qs
