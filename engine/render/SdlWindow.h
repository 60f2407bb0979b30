#pragma once
// The desktop and phone window on SDL2, with a GL ES 3.0 context (a desktop core context
// where ES is not offered; libepoxy serves both).

#include "engine/render/Screen.h"
#include "engine/render/Window.h"

#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace qs {

struct WindowOptions {
    std::string title = "Quietstep";
    // Window points; the drawable may be larger on a high-density display. 0 for both asks for the
    // default, 540 x 960 shrunk to fit the display's usable area with the window's frame; 0 for one
    // side makes it follow the other at the game's shape. A size that does not fit is scaled down to
    // fit, keeping its shape.
    int width = 0;
    int height = 0;
    WindowMode mode = WindowMode::Windowed;
    VSync vsync = VSync::On;
    // Width / height of the default window, and of one whose size gives only one side.
    float aspect = 9.f / 16.f;
};

class SdlWindow final : public Window {
public:
    // Logs "window: ..." and returns null when there is no display or no GL context,
    // so the caller can run headless instead.
    static std::unique_ptr<SdlWindow> Create(const WindowOptions& options = {});
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    std::vector<WindowEvent> PollEvents() override;
    void SwapBuffers() override;
    glm::ivec2 drawableSize() const override { return m_drawableSize; }
    void SetMode(WindowMode mode) override;
    WindowMode mode() const override { return m_mode; }
    bool ReplaceContext() override;

    // The screen's edges that the device covers (a notch, rounded corners, a gesture bar), in
    // game-screen pixels; none where the device does not say.
    ScreenInsets safeInsets() const;
    // The display's density on a phone; 0 on a desktop, which takes Screen::kDefaultDpi.
    float displayDpi() const;

    // True when the context is GL ES, false for the desktop fallback.
    bool isGles() const { return m_gles; }

private:
    SdlWindow() = default;
    void UpdateLayout();
    // Fits a shown window, frame and all, into the usable area once the window manager has framed it.
    void FitFrameOnScreen(const WindowOptions& options);
    void Translate(const SDL_Event& event, std::vector<WindowEvent>& out);
    glm::vec2 FromWindowPoints(float x, float y) const;
    // A point in drawable pixels from the top-left, in game-screen pixels from the bottom-left.
    glm::vec2 ToScreen(glm::vec2 drawablePoint) const;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    float m_aspect = 9.f / 16.f;
    glm::ivec2 m_windowSize{0, 0};
    glm::ivec2 m_drawableSize{0, 0};
    WindowMode m_mode = WindowMode::Windowed;
    bool m_gles = true;
    VSync m_vsync = VSync::On;
};

} // namespace qs
