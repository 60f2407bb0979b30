#pragma once
// Reads (or bakes) the renderer's font atlas on a worker thread. Started before the window is made,
// it overlaps making the window and its GL context; GlesRenderer::Create takes the atlas from it.

#include "engine/render/GlesRenderer.h"

#include <future>
#include <memory>

namespace qs {

class FontAtlas;

class FontPreload {
public:
    explicit FontPreload(const GlesRendererOptions& options);
    // Waits for the worker when the atlas was never taken.
    ~FontPreload();
    FontPreload(const FontPreload&) = delete;
    FontPreload& operator=(const FontPreload&) = delete;

    // Waits for the atlas (loaded or not: a font that cannot be read was reported); null once taken.
    std::unique_ptr<FontAtlas> Take();

private:
    std::future<std::unique_ptr<FontAtlas>> m_atlas;
};

} // namespace qs
