#pragma once
// Scrolls a material's texture sideways, for conveyor belts and flowing stripes.

#include "engine/core/Engine.h"
#include "engine/view/MeshRenderer.h"

namespace qs {

class MatOffset : public Behaviour<MatOffset> {
    QS_COMPONENT(MatOffset)
public:
    // The renderer whose material scrolls.
    Ref<MeshRenderer> mat;
    // Texture units per second of game time, toward negative horizontal offset.
    float speed = 1.f;

protected:
    void Update() override;
};

} // namespace qs
