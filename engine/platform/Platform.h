#pragma once
// The loop that drives an engine: a window with its events, pacing and focus, or a
// headless run of fixed 1/60 s frames. The application picks one and hands it the
// engine; everything after that is the platform's.

#include "engine/render/Screen.h"

#include <functional>
#include <optional>
#include <string>

namespace qs {

class Engine;

// Called on the loop's thread around each frame's work (the engine frame and, in a window, the
// present), with the frame's number from 1: benchmarks time the work, tests push window events.
struct FrameHooks {
    std::function<void(int frame)> beforeFrame;
    std::function<void(int frame)> afterFrame;
    // Asked before every frame; a non-zero answer ends the run with that exit code.
    std::function<int()> stopCode;
    // The frame's delta in seconds when it is given from outside (a replayed recording); nothing
    // leaves it to the platform: 1/60 s headless, the real time a window's frame took. A window
    // paces a given delta in real time and passes it on even without focus.
    std::function<std::optional<float>(int frame)> frameSeconds;
};

struct PlatformRunOptions {
    // Frames to run; 0 runs until the window closes (a headless run needs a count).
    int frames = 0;
    // A PNG of the last frame (window only, with frames).
    std::string screenshot;
    // Before this frame (from 1) the window's GL context is destroyed and a new one made, as a phone
    // does when its surface goes, and the renderer rebuilds in it (window only; 0 never).
    int dropGlContextAtFrame = 0;
    // The headless screen in pixels; none gives the reference size. A window's screen is its own.
    glm::vec2 screen{0.f, 0.f};
    // Simulated insets of the screen's edges, in its pixels; a device's own are used where it
    // reports them and none are given.
    ScreenInsets insets;
    // The display's density in dots per inch; 0 takes the phone's, else Screen::kDefaultDpi.
    float dpi = 0.f;
};

class Platform {
public:
    virtual ~Platform() = default;
    // Runs frames until the count is reached, the player quits, or a hook stops the run. Returns
    // the process exit code.
    virtual int Run(Engine& engine, const PlatformRunOptions& options, const FrameHooks& hooks) = 0;
};

} // namespace qs
