#pragma once
// Holds the mesh that a MeshRenderer on the same object draws.

#include "engine/core/Engine.h"
#include "engine/render/MeshData.h"

namespace qs {

class MeshFilter : public Behaviour<MeshFilter> {
    QS_COMPONENT(MeshFilter)
    QS_REUSABLE(MeshFilter)
public:
    // Shared with the template on Instantiate; code that edits a mesh gives each object its own.
    MeshPtr mesh;
};

} // namespace qs
