/*
 * Loads the font atlas on a thread of its own and hands it over once through a future.
 */
#include "engine/render/FontPreload.h"

#include "engine/render/internal/FontAtlas.h"

namespace qs {

// The options are captured by copy, since the worker can outlive the caller's reference.
FontPreload::FontPreload(const GlesRendererOptions& options)
    : m_atlas(std::async(std::launch::async, [options] {
          auto atlas = std::make_unique<FontAtlas>();
          atlas->Load(options.fontAssets, options.regularFont, options.boldFont, options.displayFont, 0, options.fontCache);
          return atlas;
      })) {}

FontPreload::~FontPreload() {
    if (m_atlas.valid()) {
        m_atlas.wait();
    }
}

std::unique_ptr<FontAtlas> FontPreload::Take() {
    return m_atlas.valid() ? m_atlas.get() : nullptr;
}

} // namespace qs
