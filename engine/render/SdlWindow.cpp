#include "engine/render/SdlWindow.h"

#include "engine/core/Log.h"
#include "engine/render/WindowFit.h"
#include "engine/render/internal/WindowManagerFrame.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qs {

namespace {

// SDL_Init and SDL_Quit are process-wide; windows share one initialisation.
int g_sdlUsers = 0;

bool AcquireSdl() {
    if (g_sdlUsers == 0) {
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // Touches come as finger events only, never a second time as the mouse.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::Error("window: cannot start the video system: {}", SDL_GetError());
            return false;
        }
        // With no display SDL falls back to drivers that show nothing; a game nobody can see is no use
        // unless someone asked for exactly that.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 ||
                                    SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "evdev") == 0);
        if (invisible && !(asked && *asked)) {
            Log::Error(
                "window: there is no display to open a window on (SDL found only its '{}' video driver)",
                driver);
            SDL_Quit();
            return false;
        }
    }
    ++g_sdlUsers;
    return true;
}

void ReleaseSdl() {
    if (--g_sdlUsers == 0) {
        SDL_Quit();
    }
}

// The attributes are global SDL state that window and context creation read, so this runs before
// each attempt. The reset keeps one attempt's values out of the next.
void SetContextAttributes(bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Planar shadows mark each pixel once in the stencil so overlaps do not darken twice.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

// The reference screen, where the display has room for it.
constexpr glm::ivec2 kDefaultSize{Screen::kReferenceSize};
// How long a shown window waits for the window manager to frame it. Where none runs it does not wait.
constexpr std::chrono::milliseconds kFrameWait{1000};

// The content size asked for; one side given, the other follows from the game's shape.
glm::ivec2 RequestedSize(const WindowOptions& options, float aspect) {
    glm::ivec2 requested{options.width, options.height};
    if (requested.x > 0 && requested.y == 0)
        requested.y = static_cast<int>(std::lround(static_cast<float>(requested.x) / aspect));
    else if (requested.y > 0 && requested.x == 0)
        requested.x = static_cast<int>(std::lround(static_cast<float>(requested.y) * aspect));
    return requested;
}

// The default size, or the one asked for, fitted to the usable area of the first display. Before the
// window is shown its frame is not known; a title bar's worth is kept free at the top, and the window
// is fitted again once the window manager has framed it.
WindowPlacement PlaceOnDisplay(const WindowOptions& options, float aspect) {
    constexpr WindowFrame kLikelyFrame{32, 0, 0, 0};
    const glm::ivec2 requested = RequestedSize(options, aspect);
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        Log::Debug("window: the display's usable area is unknown: {}", SDL_GetError());
        WindowPlacement unknown;
        unknown.size = requested.x > 0 ? requested : kDefaultSize;
        unknown.position = glm::ivec2(SDL_WINDOWPOS_CENTERED);
        return unknown;
    }
    return FitWindow({usable.x, usable.y}, {usable.w, usable.h}, kLikelyFrame, requested, kDefaultSize,
                     aspect);
}

} // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& options) {
    if (options.width < 0 || options.height < 0) {
        Log::Error("window: invalid size {}x{}", options.width, options.height);
        return nullptr;
    }
    if (!AcquireSdl()) {
        return nullptr;
    }
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    window->m_aspect = options.aspect > 0.f ? options.aspect : 9.f / 16.f;
    window->m_mode = options.mode;
    window->m_vsync = options.vsync;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (options.mode == WindowMode::Fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    const WindowPlacement placement = PlaceOnDisplay(options, window->m_aspect);
    for (bool gles : {true, false}) {
        SetContextAttributes(gles);
        window->m_window = SDL_CreateWindow(options.title.c_str(), placement.position.x, placement.position.y,
                                            placement.size.x, placement.size.y, flags);
        if (!window->m_window) {
            Log::Error("window: cannot open a window: {}", SDL_GetError());
            return nullptr;
        }
        window->m_context = SDL_GL_CreateContext(window->m_window);
        if (window->m_context) {
            window->m_gles = gles;
            break;
        }
        Log::Debug("window: no {} context: {}", gles ? "GL ES 3.0" : "desktop GL 3.3", SDL_GetError());
        SDL_DestroyWindow(window->m_window);
        window->m_window = nullptr;
    }
    if (!window->m_context) {
        Log::Error("window: no GL context is available");
        return nullptr;
    }
    SDL_ShowWindow(window->m_window);
    window->FitFrameOnScreen(options);
    SDL_GL_MakeCurrent(window->m_window, window->m_context);
    if (SDL_GL_SetSwapInterval(options.vsync == VSync::On ? 1 : 0) != 0 && options.vsync == VSync::On) {
        Log::Debug("window: vsync is not available: {}", SDL_GetError());
    }
    window->UpdateLayout();
    Log::Debug("window: {}x{} points, {}x{} pixels, {}", window->m_windowSize.x, window->m_windowSize.y,
               window->m_drawableSize.x, window->m_drawableSize.y,
               window->m_gles ? "GL ES" : "desktop GL");
    return window;
}

// The context goes before its window and SDL goes last. Either handle may be null when Create gave
// up early.
SdlWindow::~SdlWindow() {
    if (m_context) {
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
    }
    ReleaseSdl();
}

void SdlWindow::UpdateLayout() {
    SDL_GetWindowSize(m_window, &m_windowSize.x, &m_windowSize.y);
    glm::ivec2 drawable{0, 0};
    SDL_GL_GetDrawableSize(m_window, &drawable.x, &drawable.y);
    m_drawableSize = glm::max(drawable, glm::ivec2(0));
}

void SdlWindow::FitFrameOnScreen(const WindowOptions& options) {
    if (m_mode == WindowMode::Fullscreen)
        return;
    const WindowFrame frame = MeasureWindowFrame(m_window, kFrameWait);
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(m_window)), &usable) != 0 ||
        usable.w <= 0 || usable.h <= 0)
        return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    SDL_GetWindowSize(m_window, &w, &h);
    // Fitted afresh with the real frame: the guess made before the window was shown may have left
    // it too large for the screen or smaller than it need be.
    WindowPlacement fitted = FitWindow({usable.x, usable.y}, {usable.w, usable.h}, frame,
                                       RequestedSize(options, m_aspect), kDefaultSize, m_aspect);
    const bool resized = fitted.size != glm::ivec2(w, h);
    if (resized)
        SDL_SetWindowSize(m_window, fitted.size.x, fitted.size.y);
    const bool outside = x - frame.left < usable.x || y - frame.top < usable.y ||
                         x + fitted.size.x + frame.right > usable.x + usable.w ||
                         y + fitted.size.y + frame.bottom > usable.y + usable.h;
    if (outside || resized)
        SDL_SetWindowPosition(m_window, fitted.position.x, fitted.position.y);
    Log::Debug("window: framed {}+{}+{}+{} (top, left, bottom, right) in a usable {}x{}+{}+{}; content {}x{}",
               frame.top, frame.left, frame.bottom, frame.right, usable.w, usable.h, usable.x, usable.y,
               fitted.size.x, fitted.size.y);
}

bool Window::ReplaceContext() {
    Log::Error("window: this window cannot replace its GL context");
    return false;
}

bool SdlWindow::ReplaceContext() {
    SDL_GL_MakeCurrent(m_window, nullptr);
    SDL_GL_DeleteContext(m_context);
    SetContextAttributes(m_gles);
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        Log::Error("window: cannot make a new GL context: {}", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    SDL_GL_SetSwapInterval(m_vsync == VSync::On ? 1 : 0);
    return true;
}

void SdlWindow::SwapBuffers() {
    SDL_GL_SwapWindow(m_window);
}

void SdlWindow::SetMode(WindowMode mode) {
    // On failure the stored mode and layout stay as they were, so mode() still tells the truth.
    if (SDL_SetWindowFullscreen(m_window,
                                mode == WindowMode::Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error("window: cannot change the fullscreen mode: {}", SDL_GetError());
        return;
    }
    m_mode = mode;
    UpdateLayout();
}

ScreenInsets SdlWindow::safeInsets() const {
    // SDL 2 (2.26 here) has no safe-area query; SDL 3 brought SDL_GetWindowSafeArea. Until the game
    // is on it, the insets are the ones given with --safe-area.
    return {};
}

float SdlWindow::displayDpi() const {
    // A desktop's reported density says little about how far a player's eyes are from it.
    if (std::string_view(SDL_GetPlatform()) != "Android")
        return 0.f;
    float dpi = 0.f;
    if (SDL_GetDisplayDPI(std::max(0, SDL_GetWindowDisplayIndex(m_window)), &dpi, nullptr, nullptr) != 0)
        return 0.f;
    return dpi > 0.f ? dpi : 0.f;
}

glm::vec2 SdlWindow::ToScreen(glm::vec2 drawablePoint) const {
    return {drawablePoint.x, static_cast<float>(m_drawableSize.y) - drawablePoint.y};
}

glm::vec2 SdlWindow::FromWindowPoints(float x, float y) const {
    glm::vec2 scale{1.f};
    if (m_windowSize.x > 0 && m_windowSize.y > 0) {
        scale = glm::vec2(m_drawableSize) / glm::vec2(m_windowSize);
    }
    return ToScreen(glm::vec2(x, y) * scale);
}

std::vector<WindowEvent> SdlWindow::PollEvents() {
    std::vector<WindowEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        Translate(event, events);
    }
    return events;
}

void SdlWindow::Translate(const SDL_Event& event, std::vector<WindowEvent>& out) {
    switch (event.type) {
    case SDL_QUIT:
        out.push_back({WindowEventType::Quit});
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        out.push_back({WindowEventType::Background});
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        out.push_back({WindowEventType::Foreground});
        break;
    case SDL_RENDER_DEVICE_RESET:
        // On Android SDL makes a new context itself once the old one is found lost on resume.
        if (SDL_GLContext current = SDL_GL_GetCurrentContext())
            m_context = current;
        out.push_back({WindowEventType::ContextReset});
        break;
    case SDL_KEYDOWN: {
        SDL_Scancode key = event.key.keysym.scancode;
        if (event.key.repeat) {
            break;
        }
        if (key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_AC_BACK) {
            out.push_back({WindowEventType::Back});
        } else if (key == SDL_SCANCODE_F11 || ((key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER) &&
                                               (event.key.keysym.mod & KMOD_ALT))) {
            SetMode(m_mode == WindowMode::Fullscreen ? WindowMode::Windowed : WindowMode::Fullscreen);
            out.push_back({WindowEventType::Resized});
        }
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            out.push_back({WindowEventType::FocusLost});
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            out.push_back({WindowEventType::FocusGained});
        } else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                   event.window.event == SDL_WINDOWEVENT_HIDDEN) {
            out.push_back({WindowEventType::Background});
        } else if (event.window.event == SDL_WINDOWEVENT_RESTORED ||
                   event.window.event == SDL_WINDOWEVENT_SHOWN) {
            // Also heard after a maximised window is restored, where it changes nothing.
            out.push_back({WindowEventType::Foreground});
        } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            UpdateLayout();
            out.push_back({WindowEventType::Resized});
        }
        break;
    // SDL repeats each touch as a mouse event from SDL_TOUCH_MOUSEID; the touch itself is reported below.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID) {
            break;
        }
        out.push_back(
            {event.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::PointerDown : WindowEventType::PointerUp,
             FromWindowPoints(static_cast<float>(event.button.x), static_cast<float>(event.button.y)),
             event.button.button});
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            break;
        }
        out.push_back(
            {WindowEventType::PointerMove,
             FromWindowPoints(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)), 0});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        WindowEventType type = event.type == SDL_FINGERDOWN ? WindowEventType::TouchDown
                               : event.type == SDL_FINGERUP ? WindowEventType::TouchUp
                                                            : WindowEventType::TouchMove;
        // Finger positions are fractions of the window.
        glm::vec2 drawable =
            glm::vec2(event.tfinger.x, event.tfinger.y) * glm::vec2(m_drawableSize);
        out.push_back({type, ToScreen(drawable), static_cast<int64_t>(event.tfinger.fingerId)});
        break;
    }
    default:
        break;
    }
}

} // namespace qs
