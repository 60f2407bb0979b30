#pragma once
// A flat arrow mesh along local +x in the z = 0 plane: a rectangular stem and a
// triangular tip, rebuilt every frame so a changed stem length shows at once.

#include "engine/core/Engine.h"
#include "engine/render/MeshData.h"

#include <vector>

namespace qs {

class ArrowGenerator : public Behaviour<ArrowGenerator> {
    QS_COMPONENT(ArrowGenerator)
public:
    float stemLength = 0.f;

private:
    float stemWidth = 1.f;
    float tipLength = 4.f;
    float tipWidth = 4.f;

public:
    // The last rebuild's vertices and triangle indices.
    std::vector<Vector3> verticesList;
    std::vector<int> trianglesList;

protected:
    void Start() override;
    void Update() override;

private:
    void GenerateArrow();

    MeshPtr mesh;
};

} // namespace qs
