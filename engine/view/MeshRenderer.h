#pragma once
// Draws the object's MeshFilter mesh with a material colour.

#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"
#include "engine/view/ViewKind.h"

namespace qs {

struct Material {
    glm::vec4 color{1.f};
    Shading shading = Shading::Lit;
    // A pattern drawn in the shader over the colour (none by default).
    MeshPattern pattern = MeshPattern::None;
    glm::vec4 patternColor{1.f};
    float patternScale = 1.f;
    // Scrolling offset for animated materials: it slides the pattern.
    glm::vec2 mainTextureOffset{0.f};
};

class MeshRenderer : public Behaviour<MeshRenderer> {
    QS_COMPONENT(MeshRenderer)
    QS_REUSABLE(MeshRenderer)
public:
    MeshRenderer() { SetSystemKind(static_cast<std::uint8_t>(ViewKind::MeshRenderer)); }
    Material material;
    bool castsShadow = false;
};

} // namespace qs
