#pragma once
// The game's window: a GL context, the game screen (its whole drawable, whatever its shape), and
// its events.

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace qs {

enum class WindowEventType {
    Quit,
    // Escape on a keyboard, the back button on a phone.
    Back,
    FocusLost,
    FocusGained,
    // The app went behind others (a phone's background, a minimised or hidden window) and came back.
    Background,
    Foreground,
    Resized,
    PointerDown,
    PointerMove,
    PointerUp,
    TouchDown,
    TouchMove,
    TouchUp,
    // A touch the system took back (SDL2 has no such event; a focus or surface lost with fingers
    // down is turned into this): it ends without being a tap.
    TouchCancel,
    // The GL context is a new one, made by the platform after the old one was lost: the renderer
    // must make its GPU objects again.
    ContextReset,
};

struct WindowEvent {
    WindowEventType type = WindowEventType::Quit;
    // Game-screen pixels from the bottom-left; pointer and touch events only.
    glm::vec2 position{0.f};
    // The mouse button (1 left, 2 middle, 3 right) or the finger id.
    int64_t pointerId = 0;
};

enum class WindowMode { Windowed, Fullscreen };
enum class VSync { Off, On };

class Window {
public:
    virtual ~Window() = default;

    // Drains the platform's queue; handles the fullscreen keys itself.
    virtual std::vector<WindowEvent> PollEvents() = 0;
    virtual void SwapBuffers() = 0;
    virtual glm::ivec2 drawableSize() const = 0;
    // The game screen in pixels: the whole drawable.
    glm::ivec2 screenSize() const { return drawableSize(); }
    virtual void SetMode(WindowMode mode) = 0;
    virtual WindowMode mode() const = 0;
    // Destroys the GL context and makes a new one current in its place, as a phone does when the
    // surface goes; what the old context held is gone. For trying the renderer's rebuild: false
    // (with an error line) where the window cannot.
    virtual bool ReplaceContext();
};

} // namespace qs
