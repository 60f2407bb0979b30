#pragma once
// A window with its renderer for the tests and benchmarks that draw: unpaced, so a frame is drawn
// as fast as the machine can.

#include "engine/render/GlesRenderer.h"
#include "engine/render/SdlWindow.h"

#include <memory>

namespace qs {

struct TestGpu {
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlesRenderer> renderer;

    // `width` x `height` window points (0 and 0: the game's default size); `renderer` stays null when
    // the window or its GL context cannot be made.
    static TestGpu Open(int width, int height) {
        TestGpu gpu;
        WindowOptions options;
        options.width = width;
        options.height = height;
        options.vsync = VSync::Off;
        gpu.window = SdlWindow::Create(options);
        if (gpu.window)
            gpu.renderer = GlesRenderer::Create(*gpu.window);
        return gpu;
    }
};

} // namespace qs
