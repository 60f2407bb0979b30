#pragma once
// The glyph vertices of each label as laid out, kept while the label is drawn with the same text,
// box shape, alignment, face and wrapping: a label that does not change is laid out once, not
// every frame. Layouts are made for a font size of 1 with the box's corner at the origin, and the
// text shader moves and scales them into place, so a label that moves or pulses (its box and font
// size scaled together) keeps its layout too. Labels not drawn for a while are forgotten.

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
        // Four vertices per glyph (x, y, u, v) and six indices; x and y in font sizes from the
        // box's lower left corner.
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
