/*
 * Fills one instance buffer per frame and issues the instanced draws for the opaque, shadow,
 * see-through and area passes, with the GL state and uniforms they need. DrawOpaque has to run
 * first: it rebuilds the batch lists, uploads the instances and picks the plain and patterned
 * programs. DrawTranslucent and DrawAreas then draw from those same lists and that buffer. All
 * passes go through DrawBatches, which chooses the program and aims the instance attributes at a
 * batch's run. State set by one pass carries over into the next.
 */
#include "engine/render/internal/MeshPass.h"

#include "engine/render/CameraMath.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace qs {

void MeshPass::Make() {
    glGenBuffers(1, &m_instanceVbo);
}

void MeshPass::Destroy() {
    m_meshes.Destroy();
    glDeleteBuffers(1, &m_instanceVbo);
}

void MeshPass::Forget() {
    m_meshes.Forget();
    m_instanceVbo = 0;
    // With the size back at zero, the next non-empty frame allocates storage for the buffer Make
    // creates, instead of writing into one that has none.
    m_instanceBytes = 0;
}

void MeshPass::BatchMeshes(const RenderFrame& frame, bool shadows, float pixelsPerUnit,
                           const Occlusion* occlusion, RenderStats& stats) {
    m_batcher.Build(
        frame, shadows, pixelsPerUnit,
        [this, &stats](const MeshPtr& data) { return m_meshes.Prepare(data, stats.uploads); }, occlusion);
    stats.hidden = m_batcher.hidden();
    const std::vector<MeshInstance>& instances = m_batcher.instances();
    if (instances.empty()) {
        return;
    }
    size_t bytes = instances.size() * sizeof(MeshInstance);
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    // Storage at least doubles when it grows, so a slowly rising count does not reallocate each
    // frame. An instance is 148 bytes: going from 100 copies (14800 bytes) to 101 (14948)
    // allocates 29600. It does not shrink when fewer copies are drawn.
    if (bytes > m_instanceBytes) {
        m_instanceBytes = std::max(bytes, m_instanceBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

void MeshPass::DrawBatches(const std::vector<MeshBatch>& batches, bool shadowPass, RenderStats& stats,
                           GlProgram* only) {
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    GlProgram* current = nullptr;
    GLint lit = -1;
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    for (const MeshBatch& batch : batches) {
        if (!batch.gpu || batch.count == 0) {
            continue;
        }
        // A program passed as `only` wins over the shadow and pattern choices.
        GlProgram* program = only              ? only
                             : shadowPass      ? &m_programs.shadow
                             : batch.patterned ? m_patternedProgram
                                               : m_plainProgram;
        if (program != current) {
            current = program;
            current->Use();
            // Matches neither 0 nor 1, so uLit is sent again after a switch: uniforms belong to a
            // program, and the new one may hold another value.
            lit = -1;
        }
        if (!shadowPass && !only && lit != (batch.lit ? 1 : 0)) {
            lit = batch.lit ? 1 : 0;
            glUniform1i((*current)["uLit"], lit);
        }
        // Attribute pointers are stored in the bound vertex array together with the buffer bound
        // to GL_ARRAY_BUFFER, so the vertex array must be bound first. Binding it leaves
        // GL_ARRAY_BUFFER alone, which is why one bind before the loop is enough.
        glBindVertexArray(batch.gpu->vao);
        // GL ES 3.0 has no base instance, so each batch points the instance attributes at its run.
        size_t base = static_cast<size_t>(batch.first) * sizeof(MeshInstance);
        // A mat4 attribute takes four locations, one per column. For a batch whose first instance
        // is 10, base is 1480 and column 2 starts at byte 1512.
        for (GLuint column = 0; column < 4; ++column) {
            glVertexAttribPointer(kModelAttribute + column, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + offsetof(MeshInstance, model) +
                                                                column * sizeof(glm::vec4)));
        }
        // The columns are three packed floats, 12 bytes apart, so this relies on the instance
        // struct having no padding.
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
        ++stats.drawCalls;
        // Indices make triangles in threes: 36 indices drawn for 5 copies count as 60.
        stats.triangles += static_cast<size_t>(batch.gpu->count / 3) * static_cast<size_t>(batch.count);
    }
}

void MeshPass::SetMeshUniforms(GlProgram& program, const RenderFrame& frame, const glm::mat4& viewProj) {
    const CameraData& camera = frame.camera;
    const LightData& light = frame.light;
    // The shader gets the direction towards the light, the reverse of the way it travels. A zero
    // direction cannot be normalized.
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

void MeshPass::DrawOpaque(const RenderFrame& frame, const glm::mat4& viewProj, float pixelsPerUnit,
                          const Occlusion* occlusion, RenderStats& stats) {
    const LightData& light = frame.light;
    glm::vec3 direction = glm::normalize(light.direction);
    // A planar shadow stretches as the light nears the horizon; at this limit it is already about
    // 20 times as long as its caster is high.
    bool shadows = direction.y < -0.05f;
    BatchMeshes(frame, shadows, pixelsPerUnit, occlusion, stats);

    // Fog programs are requested only when the frame has fog; if BuildFog returns false, the
    // meshes are drawn with the programs without fog.
    bool fog = frame.fog.enabled && m_programs.BuildFog();
    m_plainProgram = fog ? &m_programs.foggedMesh : &m_programs.mesh;
    m_patternedProgram = fog ? &m_programs.foggedPatterned : &m_programs.patterned;
    // Both are set up here because DrawBatches sends only uLit, and the see-through pass uses the
    // same two programs later.
    for (GlProgram* program : {m_plainProgram, m_patternedProgram}) {
        SetMeshUniforms(*program, frame, viewProj);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    DrawBatches(m_batcher.opaque(), false, stats);

    // Each shadowed pixel is darkened once, however many shadows overlap there. The faces turned to
    // the light already cover a closed caster's whole shadow and stay front faces once flattened for
    // a camera above the plane, so the faces turned away are culled.
    if (shadows) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glEnable(GL_STENCIL_TEST);
        // The first shadow fragment at a pixel finds 0 and raises it to 1, so later ones fail.
        // This needs a stencil cleared to 0 beforehand; fragments that fail the depth test leave
        // it unchanged.
        glStencilFunc(GL_EQUAL, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the flattened shadows towards the camera so they win the depth test against the
        // surface they lie on.
        glPolygonOffset(-1.f, -2.f);
        GlProgram& shadow = m_programs.shadow;
        shadow.Use();
        glUniformMatrix4fv(shadow["uViewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
        glm::vec4 c = light.shadowColor;
        glUniform4f(shadow["uColor"], c.r, c.g, c.b, c.a);
        DrawBatches(m_batcher.shadow(), true, stats);
        // Blending stays on and depth writes stay off after this block, but only when shadows were
        // drawn.
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

void MeshPass::DrawTranslucent(RenderStats& stats) {
    if (!m_batcher.translucent().empty()) {
        DrawBatches(m_batcher.translucent(), false, stats);
    }
}

void MeshPass::DrawAreas(const CameraData& camera, const glm::mat4& viewProj, RenderStats& stats) {
    if (m_batcher.areas().empty()) {
        return;
    }
    // Areas lie a few hundredths of a unit above the ground; their fainter fragments move back by at
    // most a hundredth and a half, so they never sink under it. Depth is linear in an orthographic view.
    constexpr float kDepthSpanUnits = 0.015f;
    float range = camera.farClip - camera.nearClip;
    GlProgram& area = m_programs.area;
    area.Use();
    glUniformMatrix4fv(area["uViewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
    // The span as a share of the depth range: 0.015 units over a range of 100 is 0.00015. An empty
    // range gives 0 rather than a division by zero.
    glUniform1f(area["uDepthSpan"], range > 0.f ? kDepthSpanUnits / range : 0.f);
    glDisable(GL_CULL_FACE);
    // First the depth of the strongest area at each pixel.
    glDisable(GL_BLEND);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    DrawBatches(m_batcher.areas(), false, stats, &area);
    // Then its colour, once per pixel: the stencil's top bit (which the shadows, counting to one,
    // never reach) keeps two areas of equal strength from both landing there.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    // Only fragments matching the stored depth pass, so both draws must use the same program,
    // matrix and batches to compute identical depths.
    glDepthFunc(GL_EQUAL);
    glEnable(GL_BLEND);
    glEnable(GL_STENCIL_TEST);
    // Writes touch only the top bit, keeping the shadow count: a pixel at 1 becomes 0x81 after its
    // first area, and the next area there fails the test.
    glStencilMask(0x80);
    glStencilFunc(GL_NOTEQUAL, 0x80, 0x80);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    DrawBatches(m_batcher.areas(), false, stats, &area);
    // Clearing the stencil obeys this mask too, so leaving it at 0x80 would keep old shadow counts
    // in the next frame.
    glStencilMask(0xFF);
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LEQUAL);
}

} // namespace qs
