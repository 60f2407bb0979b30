// Opens the game window and draws a representative level frame; with --screenshot it writes
// the picture after the given number of frames and exits.

#include "engine/core/Log.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlWindow.h"
#include "tools/render_demo/DemoScene.h"

#include <CLI/CLI.hpp>

#include <chrono>

// Exits with 1 when a screenshot was asked for but there is no renderer to make it or saving it
// fails; a headless run without one still exits with 0.
int main(int argc, char** argv) {
    CLI::App app{"Draws a sample level frame"};
    std::string screenshot;
    int frames = 0;
    qs::WindowOptions options;
    bool fullscreen = false;
    bool vsync = false;
    app.add_option("--screenshot", screenshot, "Write a PNG of the last frame and exit");
    app.add_option("--frames", frames, "Frames to draw before exiting (0: until the window closes)");
    app.add_option("--width", options.width, "Window width in points");
    app.add_option("--height", options.height, "Window height in points");
    app.add_flag("--fullscreen", fullscreen, "Start fullscreen");
    app.add_flag("--vsync", vsync, "Wait for the display's refresh");
    CLI11_PARSE(app, argc, argv);
    options.title = "Quietstep render demo";
    options.mode = fullscreen ? qs::WindowMode::Fullscreen : qs::WindowMode::Windowed;
    options.vsync = vsync ? qs::VSync::On : qs::VSync::Off;
    // A screenshot is taken on the last frame, so the run needs an end: a count of 0 or less
    // becomes 3, while --frames 10 stays 10.
    if (!screenshot.empty() && frames <= 0) {
        frames = 3;
    }

    qs::DemoScene scene;
    qs::RenderFrame frame;
    // Declared before the renderer, which is built on it: locals are destroyed in reverse order,
    // so the renderer goes first.
    std::unique_ptr<qs::SdlWindow> window = qs::SdlWindow::Create(options);
    std::unique_ptr<qs::Renderer> renderer;
    if (window) {
        renderer = qs::GlesRenderer::Create(*window);
    }
    // Covers both a missing window and a failed renderer, so the loop below can use both pointers
    // unchecked.
    if (!renderer) {
        qs::Log::Error("render: drawing headless instead");
        qs::NullRenderer headless;
        // Time advances by a fixed 1/60 s a frame, so frame 30 is filled for 0.5 s; a count of 0
        // still draws once.
        for (int i = 0; i < std::max(frames, 1); ++i) {
            scene.Fill(frame, static_cast<float>(i) / 60.f);
            headless.Draw(frame);
        }
        return screenshot.empty() ? 0 : 1;
    }

    auto start = std::chrono::steady_clock::now();
    bool running = true;
    for (int i = 0; running && (frames <= 0 || i < frames); ++i) {
        for (const qs::WindowEvent& event : window->PollEvents()) {
            if (event.type == qs::WindowEventType::Quit || event.type == qs::WindowEventType::Back) {
                running = false;
            }
        }
        float time = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
        // Screenshot runs hold the scene at time 0, so the picture doesn't depend on how fast
        // frames are drawn.
        scene.Fill(frame, screenshot.empty() ? time : 0.f);
        renderer->Draw(frame);
        // With 3 frames this saves at i = 2, after that frame is drawn and before it is presented.
        if (!screenshot.empty() && i + 1 == frames && !renderer->SaveScreenshot(screenshot)) {
            return 1;
        }
        renderer->Present();
    }
    return 0;
}
