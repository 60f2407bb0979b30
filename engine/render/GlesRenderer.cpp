#include "engine/render/GlesRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/CameraMath.h"
#include "engine/render/FontPreload.h"
#include "engine/render/internal/BackdropCache.h"
#include "engine/render/internal/DynamicBuffer.h"
#include "engine/render/internal/EffectGeometry.h"
#include "engine/render/internal/FontAtlas.h"
#include "engine/render/internal/GlProgramSet.h"
#include "engine/render/internal/MeshPass.h"
#include "engine/render/internal/Occlusion.h"
#include "engine/render/internal/RectSpans.h"
#include "engine/render/internal/UiPass.h"
#include "engine/render/internal/WarmUpFrame.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace qs {

struct GlesRenderer::Impl {
    GlProgramSet programs;
    MeshPass meshPass{programs};
    UiPass uiPass{programs};
    DynamicBuffer effects;
    EffectGeometry ground, air;
    // What cannot be seen this frame, left undrawn unless `occlusionOn` was turned off.
    Occlusion occlusion;
    bool occlusionOn = true;
    BackdropCache backdrop;
    // Set at the start of Draw to the renderer's own stats. The methods below count into it
    // without a null check, so they may run only within Draw.
    RenderStats* stats = nullptr;
    // World units to pixels at the camera this frame, for choosing how finely round parts are drawn.
    float pixelsPerUnit = 0.f;

    // Every GPU object is made here (the meshes' buffers when first needed) and forgotten in
    // ForgetGpuObjects, so a lost context can be replaced without a trace of the old one.
    bool MakeGpuObjects();
    void ForgetGpuObjects();
    // The world in the viewport `vp` (pixels): meshes and their shadows, decals, see-through meshes,
    // areas and the effects over them.
    void DrawWorld(const RenderFrame& frame, Rect vp, glm::vec2 screen);
    // Draws the next sample world into one pixel that the frame then clears, then, in the last steps,
    // copies the drawable through the backdrop's texture and back; false once all are done.
    bool WarmUp(glm::ivec2 drawable);
    // Steps of WarmUp taken since the context was made, -1 once all are.
    int warmSteps = 0;
    std::unique_ptr<WarmUpFrame> warmUpFrame;
    void DrawEffects(const EffectGeometry& geometry, const glm::mat4& viewProj);
};

GlesRenderer::GlesRenderer(Window& window) : m_window(window), m_impl(std::make_unique<Impl>()) {}

std::unique_ptr<GlesRenderer> GlesRenderer::Create(Window& window, const GlesRendererOptions& options,
                                                   FontPreload* fonts) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        Log::Error("render: no current GL context");
        return nullptr;
    }
    bool desktop = epoxy_is_desktop_gl();
    int glVersion = epoxy_gl_version();
    if (glVersion < (desktop ? 33 : 30)) {
        Log::Error("render: {} is too old; GL ES 3.0 or desktop GL 3.3 is needed", version);
        return nullptr;
    }
    std::unique_ptr<GlesRenderer> renderer(new GlesRenderer(window));
    Impl& impl = *renderer->m_impl;
    impl.programs.desktop = desktop;
    // Text is not essential to a frame: without fonts the game still draws, only silently.
    std::unique_ptr<FontAtlas> font = fonts ? fonts->Take() : nullptr;
    if (!font) {
        font = std::make_unique<FontAtlas>();
        font->Load(options.fontAssets, options.regularFont, options.boldFont, options.displayFont, 0,
                   options.fontCache);
    }
    impl.uiPass.SetFont(std::move(font));
    if (!impl.MakeGpuObjects()) {
        return nullptr;
    }
    Log::Debug("render: {} on {}", version, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return renderer;
}

// Everything the renderer keeps on the GPU, made in the current context: at the start, and again
// in the new context that replaces a lost one. The font atlas's pixels stay in memory for that.
bool GlesRenderer::Impl::MakeGpuObjects() {
    if (!programs.Build()) {
        return false;
    }
    effects.Make();
    constexpr auto stride = static_cast<GLsizei>(sizeof(EffectVertex));
    VertexAttribute(0, 3, stride, offsetof(EffectVertex, position));
    VertexAttribute(1, 2, stride, offsetof(EffectVertex, uv));
    VertexAttribute(2, 4, stride, offsetof(EffectVertex, color));
    VertexAttribute(3, 2, stride, offsetof(EffectVertex, params));
    uiPass.Make();
    meshPass.Make();
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        Log::Error("render: GL error 0x{:x} while setting up", error);
        return false;
    }
    // Built now rather than by the first frame with fog, a level's first, which would wait for them.
    programs.BuildFog();
    return true;
}

// The names of a context that is gone mean nothing in its successor, and deleting them there could
// delete the new context's own objects: they are dropped without a GL call.
void GlesRenderer::Impl::ForgetGpuObjects() {
    meshPass.Forget();
    uiPass.Forget();
    effects.Forget();
    programs.Forget();
    // The new context builds its programs' variants afresh.
    warmSteps = 0;
    backdrop.ForgetGpuObjects();
}

bool GlesRenderer::RestoreContext() {
    m_impl->ForgetGpuObjects();
    if (!glGetString(GL_VERSION)) {
        Log::Error("render: no current GL context to rebuild the renderer in");
        return false;
    }
    if (!m_impl->MakeGpuObjects()) {
        Log::Error("render: cannot rebuild the renderer in the new GL context");
        return false;
    }
    ++m_contextsRestored;
    Log::Debug("render: every GPU object made again in a new GL context");
    return true;
}

GlesRenderer::~GlesRenderer() {
    Impl& impl = *m_impl;
    impl.meshPass.Destroy();
    impl.effects.Destroy();
    impl.uiPass.Destroy();
    impl.programs.Destroy();
}

glm::ivec2 GlesRenderer::screenSize() const {
    return m_window.screenSize();
}

size_t GlesRenderer::cachedMeshCount() const {
    return m_impl->meshPass.cachedMeshCount();
}

bool GlesRenderer::warmedUp() const {
    return m_impl->warmSteps < 0;
}

void GlesRenderer::Impl::DrawEffects(const EffectGeometry& geometry, const glm::mat4& viewProj) {
    if (geometry.empty()) {
        return;
    }
    GlProgram& effect = programs.effect;
    effect.Use();
    glUniformMatrix4fv(effect["uViewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
    effects.Upload(geometry.vertices().data(), geometry.vertices().size() * sizeof(EffectVertex),
                   geometry.indices().data(), geometry.indices().size() * sizeof(uint32_t));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(geometry.indices().size()), GL_UNSIGNED_INT, nullptr);
    ++stats->drawCalls;
    stats->triangles += geometry.indices().size() / 3;
}

bool GlesRenderer::Impl::WarmUp(glm::ivec2 drawable) {
    if (warmSteps < 0) {
        return false;
    }
    if (!warmUpFrame) {
        warmUpFrame = std::make_unique<WarmUpFrame>();
    }
    const RenderFrame* sample = warmUpFrame->step(static_cast<size_t>(warmSteps));
    if (!sample) {
        // Last, the copies a full-screen veil keeps its backdrop with.
        if (backdrop.WarmUp(drawable, warmSteps - static_cast<int>(warmUpFrame->steps()))) {
            ++warmSteps;
            return true;
        }
        // The samples' meshes give their buffers back at the next frame.
        warmUpFrame.reset();
        warmSteps = -1;
        return false;
    }
    // Every copy is drawn, wherever it lies: a program is built on the draw, not on what it covers.
    bool occlusionWas = occlusionOn;
    occlusionOn = false;
    DrawWorld(*sample, Rect{0.f, 0.f, 1.f, 1.f}, glm::vec2(1.f));
    occlusionOn = occlusionWas;
    ++warmSteps;
    return true;
}

void GlesRenderer::Impl::DrawWorld(const RenderFrame& frame, Rect vp, glm::vec2 screen) {
    auto x = static_cast<GLint>(vp.x), y = static_cast<GLint>(vp.y);
    auto w = static_cast<GLsizei>(vp.width), h = static_cast<GLsizei>(vp.height);
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    const CameraData& camera = frame.camera;
    glm::vec4 c = camera.clearColor;
    glClearColor(c.r, c.g, c.b, 1.f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glm::mat4 viewProj =
        CameraMath::ProjectionMatrix(camera, vp.width / vp.height) * CameraMath::ViewMatrix(camera);
    pixelsPerUnit =
        camera.orthographicSize > 0.f ? vp.height / (2.f * camera.orthographicSize) : 0.f;
    occlusion.Build(frame, screen, viewProj, vp, pixelsPerUnit);
    meshPass.DrawOpaque(frame, viewProj, pixelsPerUnit, occlusionOn ? &occlusion : nullptr, *stats);

    glm::vec3 forward = CameraMath::Forward(camera);
    ground.Clear();
    for (const DrawDecal& decal : frame.decals) {
        ground.AddDecal(decal);
    }
    air.Clear();
    glm::vec3 right = CameraMath::Right(camera), up = CameraMath::Up(camera);
    for (const DrawLine& line : frame.lines) {
        if (line.roundJoins) {
            air.AddRoundRibbon(line.points, line.width, line.color, forward, right, up);
        } else {
            air.AddRibbon(line.points, line.width, line.color, false, forward);
        }
    }
    for (const DrawTrail& trail : frame.trails) {
        air.AddRibbon(trail.points, trail.width, trail.color, true, forward);
    }
    for (const DrawParticle& p : frame.particles) {
        air.AddBillboard(p.position, glm::vec2(p.size), 0.f, right, up, p.color,
                              static_cast<float>(EffectKind::Particle));
    }
    for (const DrawSprite& s : frame.sprites) {
        if (s.space == SpriteSpace::World) {
            air.AddBillboard(s.position, s.size, s.rotationDegrees, right, up, s.color,
                                  static_cast<float>(EffectKind::Sprite) + static_cast<float>(s.shape));
        }
    }

    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -4.f);
    DrawEffects(ground, viewProj);
    glDisable(GL_POLYGON_OFFSET_FILL);

    meshPass.DrawTranslucent(*stats);
    meshPass.DrawAreas(camera, viewProj, *stats);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.f, -8.f);
    DrawEffects(air, viewProj);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlesRenderer::Draw(const RenderFrame& frame) {
    Impl& impl = *m_impl;
    m_stats = {};
    impl.stats = &m_stats;
    ++m_frameCount;

    // Meshes released since the last frame give their buffers back.
    impl.meshPass.ReleaseExpired();

    const glm::ivec2 drawable = m_window.screenSize();
    glm::vec2 screen = drawable;
    const bool empty = screen.x <= 0.f || screen.y <= 0.f;

    // The last opaque rectangle over the whole screen hides the world and the UI before it.
    std::optional<size_t> cover;
    glm::vec2 canvasScreen = empty ? glm::vec2(0.f) : screen / CameraMath::CanvasScale(screen, frame.canvas);
    for (size_t i = frame.ui.size(); i-- > 0 && !cover && !empty;) {
        const auto* rect = std::get_if<DrawRect2D>(&frame.ui[i]);
        if (rect && RectSpans::CoversOpaque(*rect, canvasScreen.x, canvasScreen.y))
            cover = i;
    }
    // A covered screen held for a second frame (boot, loading) has time to spare for the driver's
    // first-use work that the first frame of a level would otherwise do; this frame's counts leave
    // the sample out.
    if (cover && m_coveredBefore) {
        RenderStats counted = m_stats;
        impl.WarmUp(drawable);
        m_stats = counted;
    }
    m_coveredBefore = cover.has_value();

    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (empty) {
        return;
    }

    // Under a full-screen veil, a backdrop that stands still is drawn once and then put back.
    UiStart start;
    start.from = cover;
    start.drawable = drawable;
    std::optional<size_t> veil = cover ? std::nullopt : BackdropCache::Veil(frame, canvasScreen);
    if (veil) {
        start.backdrop = BackdropCache::Signature(frame, *veil);
        bool repeats = impl.backdrop.Repeats(start.backdrop);
        if (impl.backdrop.Holds(start.backdrop, start.drawable)) {
            start.from = veil;
            start.restore = true;
        } else if (repeats) {
            start.keepAt = veil;
        }
    } else {
        impl.backdrop.NoVeil();
    }

    const CameraData& camera = frame.camera;
    Rect vp = start.from ? Rect{} : CameraMath::ViewportPixels(camera, screen);
    if (start.from) {
        m_stats.hidden = static_cast<int>(frame.meshes.size());
    } else if (vp.x > 0.f || vp.y > 0.f || vp.width < screen.x || vp.height < screen.y) {
        // The part of the game screen the camera leaves out (a level keeps its foot for the banner)
        // takes the camera's background, so it reads as part of the scene.
        glm::vec4 c = camera.clearColor;
        glClearColor(c.r, c.g, c.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (vp.width >= 1.f && vp.height >= 1.f) {
        impl.DrawWorld(frame, vp, screen);
    }

    glViewport(0, 0, drawable.x, drawable.y);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, drawable.x, drawable.y);
    impl.uiPass.Draw(frame, screen, start, impl.backdrop, m_stats);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

// Takes effect at the next Draw, where the batcher gets no occlusion and so has nothing to hide
// meshes by.
void GlesRenderer::SetOcclusion(bool enabled) {
    m_impl->occlusionOn = enabled;
}

void GlesRenderer::Present() {
    m_window.SwapBuffers();
}

bool GlesRenderer::ReadPixels(Image& image) {
    const glm::ivec2 size = m_window.screenSize();
    const struct {
        int x, y, width, height;
    } box{0, 0, size.x, size.y};
    if (box.width <= 0 || box.height <= 0) {
        image = Image{};
        Log::Error("render: the game screen is empty, nothing to read");
        return false;
    }
    image.width = box.width;
    image.height = box.height;
    std::vector<uint8_t> rows(static_cast<size_t>(box.width) * box.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(box.x, box.y, box.width, box.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        image = Image{};
        Log::Error("render: cannot read the screen: GL error 0x{:x}", error);
        return false;
    }
    // GL reads bottom row first; pictures are stored top row first.
    image.pixels.resize(rows.size());
    size_t stride = static_cast<size_t>(box.width) * 4;
    for (int y = 0; y < box.height; ++y) {
        std::copy_n(&rows[static_cast<size_t>(box.height - 1 - y) * stride], stride,
                    &image.pixels[y * stride]);
    }
    return true;
}

} // namespace qs
