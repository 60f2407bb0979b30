#pragma once
// The UI over the world: screen sprites, rounded rectangles (their plain insides and straight edges
// cut off into cheaper spans) and labels from the font atlas, in the frame's order.

#include "engine/render/GlesRenderer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/internal/BackdropCache.h"
#include "engine/render/internal/DynamicBuffer.h"
#include "engine/render/internal/FontAtlas.h"
#include "engine/render/internal/GlProgramSet.h"
#include "engine/render/internal/TextLayoutCache.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <optional>

namespace qs {

// Where the UI starts: at `from` with the world and the UI before it covered (an opaque screen, or
// the kept backdrop put back first), or at the start, keeping the backdrop before item `keepAt`.
struct UiStart {
    std::optional<size_t> from;
    bool restore = false;
    std::optional<size_t> keepAt;
    uint64_t backdrop = 0;
    glm::ivec2 drawable{0};
};

class UiPass {
public:
    explicit UiPass(GlProgramSet& programs) : m_programs(programs) {}

    // Text is not essential to a frame: without a loaded font the UI still draws, only silently.
    void SetFont(std::unique_ptr<FontAtlas> font) { m_font = std::move(font); }
    // The quad, the glyph buffer and the atlas texture, from the font's pixels kept in memory.
    void Make();
    void Destroy();
    // Drops every name without a GL call, for a context that is gone.
    void Forget();

    // Draws the frame's UI over what is drawn, with `backdrop` keeping or putting back the picture
    // under a veil as `start` says, and ends the frame for the label layouts.
    void Draw(const RenderFrame& frame, glm::vec2 screen, const UiStart& start, BackdropCache& backdrop,
              RenderStats& stats);

private:
    void DrawRect(const DrawRect2D& rect, float pixel, RenderStats& stats);
    void DrawSpan(GlProgram& program, glm::vec4 span, RenderStats& stats);
    void DrawText(const DrawText2D& text, RenderStats& stats);

    GlProgramSet& m_programs;
    std::unique_ptr<FontAtlas> m_font;
    TextLayoutCache m_textLayouts;
    DynamicBuffer m_glyphs;
    GLuint m_quadVao = 0, m_quadVbo = 0;
    GLuint m_atlas = 0;
};

} // namespace qs
