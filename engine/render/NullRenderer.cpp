/*
 * Tallies the items submitted in a frame, one per list entry, and refuses read-back, so
 * SaveScreenshot returns false without writing a file.
 */
#include "engine/render/NullRenderer.h"

#include "engine/core/Log.h"

namespace qs {

void NullRenderer::Draw(const RenderFrame& frame) {
    ++m_frameCount;
    m_lastDrawCount = frame.meshes.size() + frame.lines.size() + frame.trails.size() + frame.particles.size() +
                      frame.decals.size() + frame.sprites.size() + frame.ui.size();
}

bool NullRenderer::ReadPixels(Image& image) {
    image = Image{};
    Log::Error("render: the headless renderer has no pixels to read");
    return false;
}

} // namespace qs
