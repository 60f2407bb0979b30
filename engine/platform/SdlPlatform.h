#pragma once
// The desktop and phone window on SDL2: window events, mouse and touch into the input
// system, focus (no game time passes without it, sound pauses), pacing to the target
// frame rate, and Back (Escape, a phone's back button) handed to the game.

#include "engine/platform/Platform.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/SdlWindow.h"

namespace qs {

class SdlPlatform final : public Platform {
public:
    explicit SdlPlatform(WindowOptions window = {}, GlesRendererOptions renderer = {})
        : m_window(std::move(window)), m_renderer(std::move(renderer)) {}
    int Run(Engine& engine, const PlatformRunOptions& options, const FrameHooks& hooks) override;

private:
    WindowOptions m_window;
    GlesRendererOptions m_renderer;
};

} // namespace qs
