/*
 * Draws a frame's 2D layer over whatever is already in the framebuffer. Draw sets the blend state
 * and the canvas-to-clip transform shared by the three programs, turns screen sprites into
 * rectangles, then walks the UI items in order. Rectangles go out as one span, or as edge spans
 * plus a plain inside; labels go out as indexed glyph quads from a cached layout. The GL objects
 * must exist before Draw, and the steps rely on which program is current, so each one that
 * switches programs either switches back or has the loop note it.
 */
#include "engine/render/internal/UiPass.h"

#include "engine/render/CameraMath.h"
#include "engine/render/internal/RadialSpan.h"
#include "engine/render/internal/RectSpans.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

namespace qs {

namespace {

void SetColor(GLint location, glm::vec4 c) {
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

} // namespace

void UiPass::Make() {
    m_glyphs.Make();
    VertexAttribute(0, 2, 4 * sizeof(float), 0);
    VertexAttribute(1, 2, 4 * sizeof(float), 2 * sizeof(float));
    // A unit square in triangle-strip order. DrawSpan draws this same buffer for each span and
    // passes the span's place as a uniform.
    const float corners[] = {0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f};
    glGenVertexArrays(1, &m_quadVao);
    glGenBuffers(1, &m_quadVbo);
    glBindVertexArray(m_quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    VertexAttribute(0, 2, 2 * sizeof(float), 0);
    glBindVertexArray(0);

    if (m_font && m_font->loaded()) {
        glGenTextures(1, &m_atlas);
        glBindTexture(GL_TEXTURE_2D, m_atlas);
        // Atlas rows are tightly packed single bytes. With GL's default alignment of 4, a 5-pixel
        // row would be read as 8 bytes and each following row would come out shifted.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m_font->size().x, m_font->size().y, 0, GL_RED, GL_UNSIGNED_BYTE,
                     m_font->pixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

void UiPass::Destroy() {
    m_glyphs.Destroy();
    glDeleteVertexArrays(1, &m_quadVao);
    glDeleteBuffers(1, &m_quadVbo);
    if (m_atlas) {
        glDeleteTextures(1, &m_atlas);
    }
}

void UiPass::Forget() {
    m_glyphs.Forget();
    m_quadVao = m_quadVbo = m_atlas = 0;
}

void UiPass::DrawRect(const DrawRect2D& rect, float pixel, RenderStats& stats) {
    if (rect.rect.width <= 0.f || rect.rect.height <= 0.f || rect.color.a <= 0.f) {
        return;
    }
    // A radial wedge that starts where it ends shows nothing.
    if (rect.fillMethod == FillMethod::Radial360 && rect.fillStart > 0.f && rect.fillAmount < 1.f &&
        rect.fillStart >= rect.fillAmount) {
        return;
    }
    GlProgram& ui = m_programs.ui;
    glUniform4f(ui["uRect"], rect.rect.x, rect.rect.y, rect.rect.width, rect.rect.height);
    glUniform2f(ui["uHalfSize"], rect.rect.width * 0.5f, rect.rect.height * 0.5f);
    glUniform1f(ui["uRadius"], rect.cornerRadius);
    glUniform1i(ui["uShape"], static_cast<int>(rect.shape));
    SetColor(ui["uColor"], rect.color);
    SetColor(ui["uOutlineColor"], rect.outlineColor);
    glUniform1f(ui["uOutline"], rect.outlineWidth);
    glUniform1f(ui["uPixel"], pixel);
    glUniform1i(ui["uFillMethod"], static_cast<int>(rect.fillMethod));
    glUniform1f(ui["uFill"], std::clamp(rect.fillAmount, 0.f, 1.f));
    glUniform1f(ui["uFillStart"], std::clamp(rect.fillStart, 0.f, 1.f));
    if (rect.fillMethod == FillMethod::Radial360) {
        for (auto [name, turn] : {std::pair{"uFillDir", rect.fillAmount}, std::pair{"uFillStartDir", rect.fillStart}}) {
            // Turns run clockwise from straight up: a quarter turn gives sin 1 and cos 0, the
            // direction (1, 0), which points right.
            float angle = 6.2831853f * std::clamp(turn, 0.f, 1.f);
            glUniform2f(ui[name], std::sin(angle), std::cos(angle));
        }
    }
    RectSpans::Split split;
    if (!RectSpans::Find(rect, pixel, split)) {
        DrawSpan(ui, RadialSpan::Shown(rect, pixel), stats);
        return;
    }
    // The edges keep the full shape program, which is still current and already has its uniforms.
    // They must be drawn before uiFill takes over, because glUniform calls write to the program in
    // use.
    for (const glm::vec4& edge : split.edges)
        DrawSpan(ui, edge, stats);
    GlProgram& uiFill = m_programs.uiFill;
    uiFill.Use();
    glUniform4f(uiFill["uRect"], rect.rect.x, rect.rect.y, rect.rect.width, rect.rect.height);
    SetColor(uiFill["uColor"], rect.color);
    DrawSpan(uiFill, split.inside, stats);
    // Callers count on the shape program being current when this returns: Draw's sprite loop sets
    // its uniforms straight away, and the item loop keeps uiBound true after a rectangle.
    ui.Use();
}

// `program` must already be in use, since the uniform goes to the current program whichever one is
// passed here.
void UiPass::DrawSpan(GlProgram& program, glm::vec4 span, RenderStats& stats) {
    glUniform4fv(program["uSpan"], 1, glm::value_ptr(span));
    glBindVertexArray(m_quadVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats.drawCalls;
    stats.triangles += 2;
}

void UiPass::DrawText(const DrawText2D& draw, RenderStats& stats) {
    if (!m_font || !m_font->loaded() || draw.text.empty() || draw.color.a <= 0.f) {
        return;
    }
    const TextLayoutCache::Layout& layout = m_textLayouts.Get(*m_font, draw);
    if (layout.indices.empty()) {
        return;
    }
    GlProgram& text = m_programs.text;
    text.Use();
    // Layout coordinates are in font sizes from the box's corner, so this is all that places a
    // label: with the box at x 100 and a font size of 30, a vertex at x 2 lands at 160.
    glUniform4f(text["uPlace"], draw.rect.x, draw.rect.y, draw.fontSize, 0.f);
    SetColor(text["uColor"], draw.color);
    SetColor(text["uOutlineColor"], draw.outlineColor);
    // The outline width is converted from canvas units to distance-field units and capped at 0.45,
    // however thick the outline or small the font.
    glUniform1f(text["uOutline"], std::min(draw.outlineWidth * FontAtlas::FieldPerUnit(draw.fontSize), 0.45f));
    // The cache saves the layout work but not the upload: all labels share one glyph buffer, so
    // each draw refills it.
    m_glyphs.Upload(layout.vertices.data(), layout.vertices.size() * sizeof(float), layout.indices.data(),
                    layout.indices.size() * sizeof(uint32_t));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(layout.indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += layout.indices.size() / 3;
}

void UiPass::Draw(const RenderFrame& frame, glm::vec2 screen, const UiStart& start, BackdropCache& backdrop,
                  RenderStats& stats) {
    GlProgram& ui = m_programs.ui;
    GlProgram& text = m_programs.text;
    float scale = CameraMath::CanvasScale(screen, frame.canvas);
    // Canvas units to clip space, as scale in xy and offset in zw. With 2 pixels per unit on a
    // screen 1080 wide, canvas x 0 lands at -1 and x 540 at 540 * 4 / 1080 - 1 = 1.
    glm::vec4 toClip{2.f * scale / screen.x, 2.f * scale / screen.y, -1.f, -1.f};
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor, so drawing over opaque pixels leaves them opaque: 0.5 over
    // 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (GlProgram* program : {&ui, &m_programs.uiFill, &text}) {
        program->Use();
        glUniform4fv((*program)["uCanvasToClip"], 1, glm::value_ptr(toClip));
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_atlas);
    glUniform1i(text["uAtlas"], 0);

    ui.Use();
    for (const DrawSprite& s : frame.sprites) {
        // Sprites lie below all UI items, so a start part-way through the list skips them too.
        // Their position is the centre, while a rectangle wants its corner.
        if (s.space == SpriteSpace::Screen && !start.from) {
            DrawRect2D rect;
            rect.rect = {s.position.x - s.size.x * 0.5f, s.position.y - s.size.y * 0.5f, s.size.x, s.size.y};
            rect.color = s.color;
            rect.shape = s.shape;
            DrawRect(rect, 1.f / scale, stats);
        }
    }
    if (start.restore) {
        backdrop.Restore();
    }
    // True only while the shape program is current, which the first rectangle relies on.
    bool uiBound = true;
    for (size_t i = start.from.value_or(0); i < frame.ui.size(); ++i) {
        // Stored before the item is drawn, so the kept picture holds all that lies under it but
        // not the item itself. An empty keepAt equals no index.
        if (start.keepAt == i) {
            backdrop.Store(start.backdrop, start.drawable);
        }
        const DrawUi& item = frame.ui[i];
        if (const auto* rect = std::get_if<DrawRect2D>(&item)) {
            if (!uiBound) {
                ui.Use();
                uiBound = true;
            }
            DrawRect(*rect, 1.f / scale, stats);
        } else if (const auto* label = std::get_if<DrawText2D>(&item)) {
            DrawText(*label, stats);
            // Cleared even when DrawText returned early without switching; the cost is one
            // needless Use.
            uiBound = false;
        }
    }
    // Read before EndFrame, which starts the count anew.
    stats.textLayouts = m_textLayouts.laidOut();
    m_textLayouts.EndFrame();
}

} // namespace qs
