#pragma once
// The glyph vertices of each label as laid out, kept while the label is drawn with the same text,
// box, size, alignment, face and wrapping: a label that does not change is laid out once, not
// every frame. Labels not drawn for a while are forgotten.

#include "engine/render/RenderFrame.h"
#include "engine/render/internal/FontAtlas.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace qs {

class TextLayoutCache {
public:
    struct Layout {
        // Four vertices per glyph (x, y, u, v) and six indices.
        std::vector<float> vertices;
        std::vector<uint32_t> indices;
    };

    // The label's layout; laid out now only when the label is new or changed.
    const Layout& Get(const FontAtlas& font, const DrawText2D& text);
    // Ends a frame; every so often forgets the labels that were not drawn lately.
    void EndFrame();

    size_t size() const { return m_entries.size(); }
    // Labels laid out since the last EndFrame.
    int laidOut() const { return m_laidOut; }

private:
    struct Entry {
        Layout layout;
        uint64_t lastUsed = 0;
    };

    std::unordered_map<std::string, Entry> m_entries;
    std::string m_key;
    std::vector<GlyphQuad> m_quads;
    uint64_t m_frame = 0;
    int m_laidOut = 0;
};

} // namespace qs
