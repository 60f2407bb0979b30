/*
 * Finds out how thick the window manager's frame is. On X11 it first checks that a window manager
 * is running, then polls the window's frame property while pumping SDL events, until SDL's border
 * sizes match or time runs out. Elsewhere it asks SDL once.
 */
#include "engine/render/internal/WindowManagerFrame.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <vector>

namespace qs {

namespace {

// `count` longs of the property, or nothing when the window does not have it.
std::optional<std::vector<long>> ReadCardinals(Display* display, ::Window window, const char* name,
                                               Atom type, unsigned long count) {
    // True means the atom is looked up but not created: a name that no client has interned cannot
    // be set on any window.
    Atom atom = XInternAtom(display, name, True);
    if (atom == None)
        return std::nullopt;
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, atom, 0, static_cast<long>(count), False, type, &actualType,
                           &format, &items, &after, &data) != Success)
        return std::nullopt;
    std::optional<std::vector<long>> values;
    // Xlib hands back format 32 items as longs even where a long has 64 bits, hence the cast. A
    // property that is shorter or of another type counts as absent.
    if (data && actualType == type && format == 32 && items == count) {
        const long* longs = reinterpret_cast<const long*>(data);
        values.emplace(longs, longs + count);
    }
    // Xlib may allocate data even for a property that fails the check above, so it is freed on
    // both paths.
    if (data)
        XFree(data);
    return values;
}

// A window manager that follows the desktop conventions names its own check window on the root,
// and the same property on that window names it again.
bool WindowManagerRuns(Display* display) {
    auto check = ReadCardinals(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
    if (!check)
        return false;
    auto self = ReadCardinals(display, static_cast<::Window>((*check)[0]), "_NET_SUPPORTING_WM_CHECK",
                              XA_WINDOW, 1);
    return self && (*self)[0] == (*check)[0];
}

WindowFrame SdlBorders(SDL_Window* window) {
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
        return {};
    return frame;
}

bool operator==(const WindowFrame& a, const WindowFrame& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

} // namespace

WindowFrame MeasureWindowFrame(SDL_Window* window, std::chrono::milliseconds timeout) {
    SDL_SysWMinfo info;
    // SDL wants the version filled in before the call, to know which layout of the struct the
    // caller has.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return SdlBorders(window);
    Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    // With nobody to set the extents, polling would only use up the whole timeout.
    if (!WindowManagerRuns(display))
        return {};
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(timeout.count());
    std::optional<WindowFrame> reported;
    for (;;) {
        // SDL learns of the frame from the property's change event, which only pumping delivers.
        SDL_PumpEvents();
        if (auto extents = ReadCardinals(display, xwindow, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4)) {
            const std::vector<long>& e = *extents;
            // The property lists left, right, top, bottom, while WindowFrame starts top, left:
            // extents of 1, 2, 30, 4 become top 30, left 1, bottom 4, right 2.
            reported = WindowFrame{static_cast<int>(e[2]), static_cast<int>(e[0]), static_cast<int>(e[3]),
                                   static_cast<int>(e[1])};
            if (SdlBorders(window) == *reported)
                return *reported;
        }
        // Tested after a look at the property, so even a timeout of zero measures once.
        if (SDL_GetTicks64() >= deadline)
            break;
        SDL_Delay(2);
    }
    if (!reported) {
        Log::Debug("window: the window manager gave no frame extents within {} ms", timeout.count());
        return SdlBorders(window);
    }
    // Time ran out with SDL still disagreeing; the window manager's last figure wins.
    return *reported;
}

} // namespace qs
