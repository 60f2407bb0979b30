#pragma once
// The GL ES 3.0 renderer, drawing into a window's current GL context through libepoxy.

#include "engine/core/AssetTree.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <memory>
#include <string>

namespace qs {

struct GlesRendererOptions {
    // The fonts are packaged data, named in this tree (the build ships them in its assets/fonts/).
    AssetTree fontAssets = AssetTree::Packaged();
    std::string regularFont = "fonts/DejaVuSans.ttf";
    std::string boldFont = "fonts/DejaVuSans-Bold.ttf";
    // Titles and numbers; when it cannot be read they fall back to the bold face, with one error line.
    std::string displayFont = "fonts/Quicksand-Bold.ttf";
    // Where the baked font atlas is kept between launches; empty bakes it every time.
    std::string fontCache;
};

class FontPreload;

struct RenderStats {
    int drawCalls = 0;
    size_t triangles = 0;
    // Meshes whose buffers were uploaded this frame.
    int uploads = 0;
    // Labels laid out this frame; a label drawn as in the frame before is not laid out again.
    int textLayouts = 0;
    // Copies of meshes and their shadows left out because they could not be seen: wholly off the
    // camera's view, or wholly under an opaque UI panel.
    int hidden = 0;
};

class GlesRenderer final : public Renderer {
public:
    // Logs "render: ..." and returns null when the context is missing or too old, or a shader fails,
    // so the caller can fall back to the headless renderer. With `fonts`, the atlas comes from that
    // preload (made from its own options) instead of being loaded here.
    static std::unique_ptr<GlesRenderer> Create(Window& window, const GlesRendererOptions& options = {},
                                                FontPreload* fonts = nullptr);
    // Destroy the renderer before its window: it releases its buffers in the window's context.
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    void Draw(const RenderFrame& frame) override;
    void Present() override;
    // Call between Draw and Present: the back buffer is undefined after a swap.
    bool ReadPixels(Image& image) override;
    glm::ivec2 screenSize() const override;
    int frameCount() const override { return m_frameCount; }

    // The window's GL context is a new one (a phone destroyed the old with its surface, and SDL made
    // another; or Window::ReplaceContext did): every program, buffer and texture, the font atlas
    // among them, is made again in it, and meshes upload again as they are next drawn, so the next
    // frame is the picture the old context would have drawn. False, with an error line, when the
    // new context cannot take them; the renderer then draws nothing until a context that can.
    bool RestoreContext();
    // How many times RestoreContext succeeded.
    int contextsRestored() const { return m_contextsRestored; }

    const RenderStats& lastStats() const { return m_stats; }
    // What cannot be seen is left undrawn (the default); off, every mesh is drawn, as a picture to
    // compare with.
    void SetOcclusion(bool enabled);
    // GPU buffers held for meshes; entries go when their mesh is released.
    size_t cachedMeshCount() const;
    // Whether frames covered by an opaque screen have drawn every sample world out of sight, so the
    // driver's first-use work for the world is done (a new context starts over).
    bool warmedUp() const;

private:
    struct Impl;
    explicit GlesRenderer(Window& window);

    Window& m_window;
    std::unique_ptr<Impl> m_impl;
    RenderStats m_stats;
    int m_frameCount = 0;
    // Whether the last frame drawn was covered by an opaque screen.
    bool m_coveredBefore = false;
    int m_contextsRestored = 0;
};

} // namespace qs
