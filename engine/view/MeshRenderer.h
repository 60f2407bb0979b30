#pragma once
// Draws the object's MeshFilter mesh with a material colour.

#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"

namespace qs {

struct Material {
    glm::vec4 color{1.f};
    Shading shading = Shading::Lit;
    // Scrolling offset for animated materials.
    glm::vec2 mainTextureOffset{0.f};
};

class MeshRenderer : public Behaviour<MeshRenderer> {
    QS_COMPONENT(MeshRenderer)
public:
    Material material;
    bool castsShadow = false;
};

} // namespace qs
