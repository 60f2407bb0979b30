#pragma once
// The frame that the desktop's window manager draws around a shown window, as the window manager
// itself reports it. A window is framed only some time after it is mapped, and a window that is
// moved before SDL has heard of its frame lands off by the frame's thickness, so this waits for both.

#include "engine/render/WindowFit.h"

#include <chrono>

struct SDL_Window;

namespace qs {

// The frame around `window` (shown): on X11 the window manager's _NET_FRAME_EXTENTS, once SDL's own
// border sizes agree with it, waited for up to `timeout`; elsewhere SDL's border sizes. A zero frame
// where no window manager runs, at once.
WindowFrame MeasureWindowFrame(SDL_Window* window, std::chrono::milliseconds timeout);

} // namespace qs
