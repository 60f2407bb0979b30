#include "engine/render/GlesRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/CameraMath.h"
#include "engine/render/FontPreload.h"
#include "engine/render/internal/BackdropCache.h"
#include "engine/render/internal/EffectGeometry.h"
#include "engine/render/internal/FontAtlas.h"
#include "engine/render/internal/GlProgram.h"
#include "engine/render/internal/GlesShaders.h"
#include "engine/render/internal/MeshBatcher.h"
#include "engine/render/internal/Occlusion.h"
#include "engine/render/internal/RadialSpan.h"
#include "engine/render/internal/RectSpans.h"
#include "engine/render/internal/TextLayoutCache.h"
#include "engine/render/internal/WarmUpFrame.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

namespace qs {

struct GpuMesh {
    std::weak_ptr<MeshData> owner;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    // Bytes the buffers hold: an edited mesh that still fits is written over in place.
    size_t vboBytes = 0, iboBytes = 0;
};

namespace {

// Writes data into a buffer that keeps its storage across edits, growing it only when the data no
// longer fits. A mesh edited once is likely edited again, so regrown storage is marked dynamic.
void Fill(GLenum target, size_t& capacity, const void* data, size_t bytes) {
    if (bytes > capacity) {
        GLenum usage = capacity == 0 ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW;
        capacity = capacity == 0 ? bytes : std::max(bytes, capacity * 2);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, usage);
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

struct DynamicBuffer {
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t vboBytes = 0, iboBytes = 0;

    void Upload(const void* vertices, size_t vertexBytes, const void* indices, size_t indexBytes) {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        if (vertexBytes > vboBytes) {
            vboBytes = std::max(vertexBytes, vboBytes * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        if (indexBytes > iboBytes) {
            iboBytes = std::max(indexBytes, iboBytes * 2);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboBytes), nullptr,
                         GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices);
    }
    void Destroy() {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
};

void Attribute(GLuint index, GLint size, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

void SetColor(GLint location, glm::vec4 c) {
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

constexpr GLuint kModelAttribute = 2;
constexpr GLuint kNormalMatrixAttribute = 6;
constexpr GLuint kColorAttribute = 9;
constexpr GLuint kPatternAttribute = 10;
constexpr GLuint kPatternColorAttribute = 11;
constexpr GLuint kInstanceAttributeEnd = 12;

} // namespace

struct GlesRenderer::Impl {
    bool desktop = false;
    GlProgram mesh, patterned, shadow, effect, ui, uiFill, text, area;
    // The mesh programs with fog, built the first time a frame has fog: 0 not yet, 1 built, -1 failed.
    GlProgram foggedMesh, foggedPatterned;
    int fogPrograms = 0;
    // The mesh programs of this frame, with fog or without.
    GlProgram* plainProgram = &mesh;
    GlProgram* patternedProgram = &patterned;
    std::unordered_map<const MeshData*, GpuMesh> meshes;
    DynamicBuffer effects, glyphs;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint atlas = 0;
    std::unique_ptr<FontAtlas> font;
    EffectGeometry ground, air;
    TextLayoutCache textLayouts;
    std::vector<float> meshVertices;
    GLuint instanceVbo = 0;
    size_t instanceBytes = 0;
    MeshBatcher batcher;
    // What cannot be seen this frame, left undrawn unless `occlusionOn` was turned off.
    Occlusion occlusion;
    bool occlusionOn = true;
    BackdropCache backdrop;
    RenderStats* stats = nullptr;
    // World units to pixels at the camera this frame, for choosing how finely round parts are drawn.
    float pixelsPerUnit = 0.f;

    // Every GPU object is made here (the fog programs and the meshes' buffers when first needed) and
    // forgotten in ForgetGpuObjects, so a lost context can be replaced without a trace of the old one.
    bool MakeGpuObjects();
    void ForgetGpuObjects();
    const GpuMesh* Prepare(const MeshPtr& data);
    bool BuildFogPrograms();
    void BatchMeshes(const RenderFrame& frame, bool shadows);
    // The shadow program for the shadow pass, else the mesh programs, plain or patterned per batch.
    void DrawBatches(const std::vector<MeshBatch>& batches, bool shadowPass, GlProgram* only = nullptr);
    void DrawAreas(const CameraData& camera, const glm::mat4& viewProj);
    void SetMeshUniforms(GlProgram& program, const RenderFrame& frame, const glm::mat4& viewProj);
    void DrawMeshes(const RenderFrame& frame, const glm::mat4& viewProj);
    // The world in the viewport `vp` (pixels): meshes and their shadows, decals, see-through meshes,
    // areas and the effects over them.
    void DrawWorld(const RenderFrame& frame, Rect vp, glm::vec2 screen);
    // Draws the next sample world into one pixel that the frame then clears, then, as the last step,
    // copies the drawable through the backdrop's texture; false once all are done.
    bool WarmUp(glm::ivec2 drawable);
    // Steps of WarmUp taken since the context was made, -1 once all are.
    int warmSteps = 0;
    std::unique_ptr<WarmUpFrame> warmUpFrame;
    void DrawEffects(const EffectGeometry& geometry, const glm::mat4& viewProj);
    // Where the UI starts: at `from` with the world and the UI before it covered (an opaque screen, or
    // the kept backdrop put back first), or at the start, keeping the backdrop before item `keepAt`.
    struct UiStart {
        std::optional<size_t> from;
        bool restore = false;
        std::optional<size_t> keepAt;
        uint64_t backdrop = 0;
        glm::ivec2 drawable{0};
    };
    void DrawUi(const RenderFrame& frame, glm::vec2 screen, const UiStart& start);
    void DrawRect(const DrawRect2D& rect, float pixel);
    void DrawSpan(GlProgram& program, glm::vec4 span);
    void DrawText(const DrawText2D& text);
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
    impl.desktop = desktop;
    // Text is not essential to a frame: without fonts the game still draws, only silently.
    impl.font = fonts ? fonts->Take() : nullptr;
    if (!impl.font) {
        impl.font = std::make_unique<FontAtlas>();
        impl.font->Load(options.fontAssets, options.regularFont, options.boldFont, options.displayFont, 0, options.fontCache);
    }
    if (!impl.MakeGpuObjects()) {
        return nullptr;
    }
    Log::Debug("render: {} on {}", version, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return renderer;
}

// Everything the renderer keeps on the GPU, made in the current context: at the start, and again
// in the new context that replaces a lost one. The font atlas's pixels stay in memory for that.
bool GlesRenderer::Impl::MakeGpuObjects() {
    using namespace GlesShaders;
    if (!mesh.Build(desktop, "mesh", {kMeshVertex}, {kMeshFragment}) ||
        !patterned.Build(desktop, "patterned mesh", {kPatternDefine, kMeshVertex},
                         {kPatternDefine, kMeshFragment}) ||
        !shadow.Build(desktop, "shadow", {kShadowVertex}, {kFlatColorFragment}) ||
        !effect.Build(desktop, "effect", {kEffectVertex}, {kShapes, kEffectFragment}) ||
        !ui.Build(desktop, "ui", {kUiVertex}, {kShapes, kUiFragment}) ||
        !uiFill.Build(desktop, "ui fill", {kUiVertex}, {kFlatColorFragment}) ||
        !text.Build(desktop, "text", {kTextVertex}, {kTextFragment}) ||
        !area.Build(desktop, "area", {kAreaVertex}, {kAreaFragment})) {
        return false;
    }

    for (DynamicBuffer* buffer : {&effects, &glyphs}) {
        glGenVertexArrays(1, &buffer->vao);
        glGenBuffers(1, &buffer->vbo);
        glGenBuffers(1, &buffer->ibo);
        glBindVertexArray(buffer->vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffer->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->ibo);
        if (buffer == &effects) {
            constexpr auto stride = static_cast<GLsizei>(sizeof(EffectVertex));
            Attribute(0, 3, stride, offsetof(EffectVertex, position));
            Attribute(1, 2, stride, offsetof(EffectVertex, uv));
            Attribute(2, 4, stride, offsetof(EffectVertex, color));
            Attribute(3, 2, stride, offsetof(EffectVertex, params));
        } else {
            Attribute(0, 2, 4 * sizeof(float), 0);
            Attribute(1, 2, 4 * sizeof(float), 2 * sizeof(float));
        }
    }
    glGenBuffers(1, &instanceVbo);
    const float corners[] = {0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f};
    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    Attribute(0, 2, 2 * sizeof(float), 0);
    glBindVertexArray(0);

    if (font->loaded()) {
        glGenTextures(1, &atlas);
        glBindTexture(GL_TEXTURE_2D, atlas);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->size().x, font->size().y, 0, GL_RED,
                     GL_UNSIGNED_BYTE, font->pixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        Log::Error("render: GL error 0x{:x} while setting up", error);
        return false;
    }
    // Built now rather than by the first frame with fog, a level's first, which would wait for them.
    BuildFogPrograms();
    return true;
}

// The names of a context that is gone mean nothing in its successor, and deleting them there could
// delete the new context's own objects: they are dropped without a GL call.
void GlesRenderer::Impl::ForgetGpuObjects() {
    meshes.clear();
    effects = {};
    glyphs = {};
    uiVao = uiVbo = atlas = instanceVbo = 0;
    instanceBytes = 0;
    for (GlProgram* program :
         {&mesh, &patterned, &foggedMesh, &foggedPatterned, &shadow, &effect, &ui, &uiFill, &text, &area}) {
        program->Forget();
    }
    fogPrograms = 0;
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
    for (auto& [key, gpu] : impl.meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    impl.effects.Destroy();
    impl.glyphs.Destroy();
    glDeleteBuffers(1, &impl.instanceVbo);
    glDeleteVertexArrays(1, &impl.uiVao);
    glDeleteBuffers(1, &impl.uiVbo);
    if (impl.atlas) {
        glDeleteTextures(1, &impl.atlas);
    }
    for (GlProgram* program : {&impl.mesh, &impl.patterned, &impl.foggedMesh, &impl.foggedPatterned,
                               &impl.shadow, &impl.effect, &impl.ui, &impl.uiFill, &impl.text, &impl.area}) {
        program->Destroy();
    }
}

glm::ivec2 GlesRenderer::screenSize() const {
    return m_window.screenSize();
}

size_t GlesRenderer::cachedMeshCount() const {
    return m_impl->meshes.size();
}

bool GlesRenderer::warmedUp() const {
    return m_impl->warmSteps < 0;
}

const GpuMesh* GlesRenderer::Impl::Prepare(const MeshPtr& data) {
    if (!data || data->indices.empty() || data->normals.size() != data->positions.size()) {
        return nullptr;
    }
    GpuMesh& gpu = meshes[data.get()];
    if (gpu.vao && gpu.version == data->version && !gpu.owner.owner_before(data) &&
        !data.owner_before(gpu.owner)) {
        return &gpu;
    }
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        Attribute(0, 3, 6 * sizeof(float), 0);
        Attribute(1, 3, 6 * sizeof(float), 3 * sizeof(float));
        for (GLuint index = kModelAttribute; index < kInstanceAttributeEnd; ++index) {
            glEnableVertexAttribArray(index);
            glVertexAttribDivisor(index, 1);
        }
    }
    meshVertices.clear();
    for (size_t i = 0; i < data->positions.size(); ++i) {
        const glm::vec3& p = data->positions[i];
        const glm::vec3& n = data->normals[i];
        meshVertices.insert(meshVertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    // A mesh edited every frame (a vision cone) keeps its buffers and is written over in place.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    Fill(GL_ARRAY_BUFFER, gpu.vboBytes, meshVertices.data(), meshVertices.size() * sizeof(float));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    Fill(GL_ELEMENT_ARRAY_BUFFER, gpu.iboBytes, data->indices.data(),
         data->indices.size() * sizeof(uint32_t));
    gpu.owner = data;
    gpu.version = data->version;
    gpu.count = static_cast<GLsizei>(data->indices.size());
    ++stats->uploads;
    return &gpu;
}

void GlesRenderer::Impl::BatchMeshes(const RenderFrame& frame, bool shadows) {
    batcher.Build(
        frame, shadows, pixelsPerUnit, [this](const MeshPtr& data) { return Prepare(data); },
        occlusionOn ? &occlusion : nullptr);
    stats->hidden = batcher.hidden();
    const std::vector<MeshInstance>& instances = batcher.instances();
    if (instances.empty()) {
        return;
    }
    size_t bytes = instances.size() * sizeof(MeshInstance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    if (bytes > instanceBytes) {
        instanceBytes = std::max(bytes, instanceBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

void GlesRenderer::Impl::DrawBatches(const std::vector<MeshBatch>& batches, bool shadowPass, GlProgram* only) {
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    GlProgram* current = nullptr;
    GLint lit = -1;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (const MeshBatch& batch : batches) {
        if (!batch.gpu || batch.count == 0) {
            continue;
        }
        GlProgram* program = only          ? only
                             : shadowPass ? &shadow
                             : batch.patterned ? patternedProgram
                                               : plainProgram;
        if (program != current) {
            current = program;
            current->Use();
            lit = -1;
        }
        if (!shadowPass && !only && lit != (batch.lit ? 1 : 0)) {
            lit = batch.lit ? 1 : 0;
            glUniform1i((*current)["uLit"], lit);
        }
        glBindVertexArray(batch.gpu->vao);
        // GL ES 3.0 has no base instance, so each batch points the instance attributes at its run.
        size_t base = static_cast<size_t>(batch.first) * sizeof(MeshInstance);
        for (GLuint column = 0; column < 4; ++column) {
            glVertexAttribPointer(kModelAttribute + column, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + offsetof(MeshInstance, model) +
                                                                column * sizeof(glm::vec4)));
        }
        for (GLuint column = 0; column < 3; ++column) {
            glVertexAttribPointer(kNormalMatrixAttribute + column, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + offsetof(MeshInstance, normalMatrix) +
                                                                column * sizeof(glm::vec3)));
        }
        glVertexAttribPointer(kColorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(MeshInstance, color)));
        glVertexAttribPointer(kPatternAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(MeshInstance, pattern)));
        glVertexAttribPointer(kPatternColorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(MeshInstance, patternColor)));
        glDrawElementsInstanced(GL_TRIANGLES, batch.gpu->count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.count));
        ++stats->drawCalls;
        stats->triangles += static_cast<size_t>(batch.gpu->count / 3) * static_cast<size_t>(batch.count);
    }
}

void GlesRenderer::Impl::SetMeshUniforms(GlProgram& program, const RenderFrame& frame,
                                         const glm::mat4& viewProj) {
    const CameraData& camera = frame.camera;
    const LightData& light = frame.light;
    glm::vec3 toLight = -glm::normalize(light.direction);
    glm::vec3 forward = CameraMath::Forward(camera);
    glm::vec3 lightColor = light.color * light.intensity;
    program.Use();
    glUniformMatrix4fv(program["uViewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(program["uToLight"], 1, glm::value_ptr(toLight));
    glUniform3fv(program["uLightColor"], 1, glm::value_ptr(lightColor));
    glUniform3fv(program["uSky"], 1, glm::value_ptr(light.skyAmbient));
    glUniform3fv(program["uGround"], 1, glm::value_ptr(light.groundAmbient));
    glUniform3fv(program["uViewDir"], 1, glm::value_ptr(forward));
    glUniform3fv(program["uCameraPos"], 1, glm::value_ptr(camera.position));
    glUniform4f(program["uFog"], frame.fog.start, frame.fog.end, frame.fog.enabled ? 1.f : 0.f, 0.f);
    glUniform3fv(program["uFogColor"], 1, glm::value_ptr(frame.fog.color));
}

bool GlesRenderer::Impl::BuildFogPrograms() {
    if (fogPrograms == 0) {
        using namespace GlesShaders;
        bool built =
            foggedMesh.Build(desktop, "fogged mesh", {kFogDefine, kMeshVertex},
                             {kFogDefine, kMeshFragment}) &&
            foggedPatterned.Build(desktop, "fogged patterned mesh", {kFogDefine, kPatternDefine, kMeshVertex},
                                  {kFogDefine, kPatternDefine, kMeshFragment});
        fogPrograms = built ? 1 : -1;
        if (!built) {
            Log::Error("render: the fog shaders did not build; meshes are drawn without fog");
        }
    }
    return fogPrograms > 0;
}

void GlesRenderer::Impl::DrawMeshes(const RenderFrame& frame, const glm::mat4& viewProj) {
    const LightData& light = frame.light;
    glm::vec3 direction = glm::normalize(light.direction);
    bool shadows = direction.y < -0.05f;
    BatchMeshes(frame, shadows);

    bool fog = frame.fog.enabled && BuildFogPrograms();
    plainProgram = fog ? &foggedMesh : &mesh;
    patternedProgram = fog ? &foggedPatterned : &patterned;
    for (GlProgram* program : {plainProgram, patternedProgram}) {
        SetMeshUniforms(*program, frame, viewProj);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    DrawBatches(batcher.opaque(), false);

    // Each shadowed pixel is darkened once, however many shadows overlap there. The faces turned to
    // the light already cover a closed caster's whole shadow and stay front faces once flattened for
    // a camera above the plane, so the faces turned away are culled.
    if (shadows) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.f, -2.f);
        shadow.Use();
        glUniformMatrix4fv(shadow["uViewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
        SetColor(shadow["uColor"], light.shadowColor);
        DrawBatches(batcher.shadow(), true);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

void GlesRenderer::Impl::DrawAreas(const CameraData& camera, const glm::mat4& viewProj) {
    if (batcher.areas().empty()) {
        return;
    }
    // Areas lie a few hundredths of a unit above the ground; their fainter fragments move back by at
    // most a hundredth and a half, so they never sink under it. Depth is linear in an orthographic view.
    constexpr float kDepthSpanUnits = 0.015f;
    float range = camera.farClip - camera.nearClip;
    area.Use();
    glUniformMatrix4fv(area["uViewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1f(area["uDepthSpan"], range > 0.f ? kDepthSpanUnits / range : 0.f);
    glDisable(GL_CULL_FACE);
    // First the depth of the strongest area at each pixel.
    glDisable(GL_BLEND);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    DrawBatches(batcher.areas(), false, &area);
    // Then its colour, once per pixel: the stencil's top bit (which the shadows, counting to one,
    // never reach) keeps two areas of equal strength from both landing there.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_EQUAL);
    glEnable(GL_BLEND);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0x80);
    glStencilFunc(GL_NOTEQUAL, 0x80, 0x80);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    DrawBatches(batcher.areas(), false, &area);
    glStencilMask(0xFF);
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LEQUAL);
}

void GlesRenderer::Impl::DrawEffects(const EffectGeometry& geometry, const glm::mat4& viewProj) {
    if (geometry.empty()) {
        return;
    }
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
        backdrop.WarmUp(drawable);
        // The samples' meshes give their buffers back at the next frame.
        warmUpFrame.reset();
        warmSteps = -1;
        return true;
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
    DrawMeshes(frame, viewProj);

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

    if (!batcher.translucent().empty()) {
        DrawBatches(batcher.translucent(), false);
    }
    DrawAreas(camera, viewProj);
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
    for (auto it = impl.meshes.begin(); it != impl.meshes.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = impl.meshes.erase(it);
        } else {
            ++it;
        }
    }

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
    Impl::UiStart start;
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
    impl.DrawUi(frame, screen, start);
    m_stats.textLayouts = impl.textLayouts.laidOut();
    impl.textLayouts.EndFrame();
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void GlesRenderer::Impl::DrawRect(const DrawRect2D& rect, float pixel) {
    if (rect.rect.width <= 0.f || rect.rect.height <= 0.f || rect.color.a <= 0.f) {
        return;
    }
    // A radial wedge that starts where it ends shows nothing.
    if (rect.fillMethod == FillMethod::Radial360 && rect.fillStart > 0.f && rect.fillAmount < 1.f &&
        rect.fillStart >= rect.fillAmount) {
        return;
    }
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
            float angle = 6.2831853f * std::clamp(turn, 0.f, 1.f);
            glUniform2f(ui[name], std::sin(angle), std::cos(angle));
        }
    }
    RectSpans::Split split;
    if (!RectSpans::Find(rect, pixel, split)) {
        DrawSpan(ui, RadialSpan::Shown(rect, pixel));
        return;
    }
    for (const glm::vec4& edge : split.edges)
        DrawSpan(ui, edge);
    uiFill.Use();
    glUniform4f(uiFill["uRect"], rect.rect.x, rect.rect.y, rect.rect.width, rect.rect.height);
    SetColor(uiFill["uColor"], rect.color);
    DrawSpan(uiFill, split.inside);
    ui.Use();
}

void GlesRenderer::Impl::DrawSpan(GlProgram& program, glm::vec4 span) {
    glUniform4fv(program["uSpan"], 1, glm::value_ptr(span));
    glBindVertexArray(uiVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats->drawCalls;
    stats->triangles += 2;
}

void GlesRenderer::Impl::DrawText(const DrawText2D& draw) {
    if (!font->loaded() || draw.text.empty() || draw.color.a <= 0.f) {
        return;
    }
    const TextLayoutCache::Layout& layout = textLayouts.Get(*font, draw);
    if (layout.indices.empty()) {
        return;
    }
    text.Use();
    glUniform4f(text["uPlace"], draw.rect.x, draw.rect.y, draw.fontSize, 0.f);
    SetColor(text["uColor"], draw.color);
    SetColor(text["uOutlineColor"], draw.outlineColor);
    glUniform1f(text["uOutline"],
                std::min(draw.outlineWidth * FontAtlas::FieldPerUnit(draw.fontSize), 0.45f));
    glyphs.Upload(layout.vertices.data(), layout.vertices.size() * sizeof(float), layout.indices.data(),
                  layout.indices.size() * sizeof(uint32_t));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(layout.indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats->drawCalls;
    stats->triangles += layout.indices.size() / 3;
}

void GlesRenderer::Impl::DrawUi(const RenderFrame& frame, glm::vec2 screen, const UiStart& start) {
    float scale = CameraMath::CanvasScale(screen, frame.canvas);
    glm::vec4 toClip{2.f * scale / screen.x, 2.f * scale / screen.y, -1.f, -1.f};
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (GlProgram* program : {&ui, &uiFill, &text}) {
        program->Use();
        glUniform4fv((*program)["uCanvasToClip"], 1, glm::value_ptr(toClip));
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glUniform1i(text["uAtlas"], 0);

    ui.Use();
    for (const DrawSprite& s : frame.sprites) {
        if (s.space == SpriteSpace::Screen && !start.from) {
            DrawRect2D rect;
            rect.rect = {s.position.x - s.size.x * 0.5f, s.position.y - s.size.y * 0.5f, s.size.x, s.size.y};
            rect.color = s.color;
            rect.shape = s.shape;
            DrawRect(rect, 1.f / scale);
        }
    }
    if (start.restore) {
        backdrop.Restore();
    }
    bool uiBound = true;
    for (size_t i = start.from.value_or(0); i < frame.ui.size(); ++i) {
        if (start.keepAt == i) {
            backdrop.Store(start.backdrop, start.drawable);
        }
        const qs::DrawUi& item = frame.ui[i];
        if (const auto* rect = std::get_if<DrawRect2D>(&item)) {
            if (!uiBound) {
                ui.Use();
                uiBound = true;
            }
            DrawRect(*rect, 1.f / scale);
        } else if (const auto* label = std::get_if<DrawText2D>(&item)) {
            DrawText(*label);
            uiBound = false;
        }
    }
}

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
