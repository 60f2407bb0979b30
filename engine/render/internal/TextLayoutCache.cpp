#include "engine/render/internal/TextLayoutCache.h"

#include <glm/common.hpp>

namespace qs {

namespace {

// Frames a label may go undrawn before it is forgotten.
constexpr uint64_t kKeepFrames = 120;
constexpr float kBoxSteps = 256.f;

template <class T> void Append(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

} // namespace

const TextLayoutCache::Layout& TextLayoutCache::Get(const FontAtlas& font, const DrawText2D& text) {
    static const Layout kNothing;
    if (!(text.fontSize > 0.f)) {
        return kNothing;
    }
    // Everything the layout depends on; colours and outlines are drawn on top of it, and the
    // box's place and the font size are applied when it is drawn.
    // The box in font sizes, to 1/256: a box and font size scaled together give the same key
    // although the quotient's last bits differ, and the layout moves by a twentieth of a pixel at most.
    glm::vec2 box =
        glm::round(glm::vec2(text.rect.width, text.rect.height) / text.fontSize * kBoxSteps) / kBoxSteps;
    m_key.assign(text.text);
    m_key.push_back('\0');
    Append(m_key, box);
    Append(m_key, text.alignment);
    Append(m_key, text.bold);
    Append(m_key, text.display);
    Append(m_key, text.wrap);
    Append(m_key, text.shrinkToFit);
    auto it = m_entries.find(m_key);
    if (it == m_entries.end()) {
        it = m_entries.emplace(m_key, Entry{}).first;
        Layout& layout = it->second.layout;
        m_quads.clear();
        DrawText2D unit;
        unit.text = text.text;
        unit.rect = {0.f, 0.f, box.x, box.y};
        unit.fontSize = 1.f;
        unit.alignment = text.alignment;
        unit.bold = text.bold;
        unit.display = text.display;
        unit.wrap = text.wrap;
        unit.shrinkToFit = text.shrinkToFit;
        font.Layout(unit, m_quads);
        layout.vertices.reserve(m_quads.size() * 16);
        layout.indices.reserve(m_quads.size() * 6);
        for (const GlyphQuad& q : m_quads) {
            auto first = static_cast<uint32_t>(layout.vertices.size() / 4);
            layout.vertices.insert(layout.vertices.end(),
                                   {q.min.x, q.min.y, q.uvMin.x, q.uvMin.y, q.max.x, q.min.y, q.uvMax.x,
                                    q.uvMin.y, q.max.x, q.max.y, q.uvMax.x, q.uvMax.y, q.min.x, q.max.y,
                                    q.uvMin.x, q.uvMax.y});
            layout.indices.insert(layout.indices.end(),
                                  {first, first + 1, first + 2, first, first + 2, first + 3});
        }
        ++m_laidOut;
    }
    it->second.lastUsed = m_frame;
    return it->second.layout;
}

void TextLayoutCache::EndFrame() {
    ++m_frame;
    m_laidOut = 0;
    if (m_frame % kKeepFrames != 0) {
        return;
    }
    std::erase_if(m_entries,
                  [&](const auto& entry) { return entry.second.lastUsed + kKeepFrames < m_frame; });
}

} // namespace qs
