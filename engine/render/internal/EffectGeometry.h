#pragma once
// CPU-side geometry for ribbons, billboards and decals, batched into one vertex stream.

#include "engine/render/RenderFrame.h"

#include <cstdint>
#include <vector>

namespace qs {

struct EffectVertex {
    glm::vec3 position{0.f};
    // -1..1 across the quad; for ribbons y runs across the width.
    glm::vec2 uv{0.f};
    glm::vec4 color{1.f};
    // x picks the pattern the effect shader draws; y seeds it.
    glm::vec2 params{0.f};
};

// Patterns understood by the effect shader.
enum class EffectKind { Ribbon = 0, Sprite = 1, Particle = 7, Decal = 10 };

class EffectGeometry {
public:
    void Clear();
    // Appends a ribbon through the points facing against viewDir; fade narrows and fades it towards
    // points.front(). Returns false when fewer than two distinct points remain.
    bool AddRibbon(const std::vector<glm::vec3>& points, float width, glm::vec4 color, bool fade,
                   glm::vec3 viewDir);
    // The same ribbon with round corners and ends: a band per segment and a disc of the width at every
    // point, facing the camera (right, up). Returns false when fewer than two distinct points remain.
    bool AddRoundRibbon(const std::vector<glm::vec3>& points, float width, glm::vec4 color, glm::vec3 viewDir,
                        glm::vec3 right, glm::vec3 up);
    // A quad facing the camera, centred at the position; kind and shape pick the pattern.
    void AddBillboard(glm::vec3 center, glm::vec2 size, float rotationDegrees, glm::vec3 right, glm::vec3 up,
                      glm::vec4 color, float kind);
    // A quad over the model's local xz square -0.5..0.5.
    void AddDecal(const DrawDecal& decal);

    const std::vector<EffectVertex>& vertices() const { return m_vertices; }
    const std::vector<uint32_t>& indices() const { return m_indices; }
    bool empty() const { return m_indices.empty(); }

private:
    void AddQuad(const EffectVertex& a, const EffectVertex& b, const EffectVertex& c, const EffectVertex& d);

    std::vector<EffectVertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<glm::vec3> m_scratch;
};

} // namespace qs
