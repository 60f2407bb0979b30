/*
 * Rebuilds the arrow's seven vertices and three triangles from the current sizes each frame and
 * hands them to a mesh made once in Start.
 */
#include "game/player/ArrowGenerator.h"

#include "engine/core/Log.h"
#include "engine/view/Mesh.h"
#include "engine/view/MeshFilter.h"

namespace qs {

void ArrowGenerator::Start() {
    // Each arrow owns its mesh, since a copied template would share the template's.
    mesh = Mesh::Create("Arrow");
    if (MeshFilter* filter = GetComponent<MeshFilter>())
        filter->mesh = mesh;
    else
        Log::Error("arrow: no mesh filter on '{}'", gameObject().name());
}

void ArrowGenerator::Update() {
    GenerateArrow();
}

void ArrowGenerator::GenerateArrow() {
    float h = stemWidth * 0.5f;
    float tipHalf = tipWidth * 0.5f;
    verticesList = {};
    trianglesList = {};

    Vector3 p0(0.f, -h, 0.f);
    Vector3 p1(0.f, h, 0.f);
    verticesList.push_back(p0);
    verticesList.push_back(p1);
    verticesList.push_back(p0 + Vector3(stemLength, 0.f, 0.f));
    verticesList.push_back(p1 + Vector3(stemLength, 0.f, 0.f));
    // Clockwise with +x right and +y up, as is the tip's triangle, so the whole arrow faces one
    // side.
    trianglesList.insert(trianglesList.end(), {0, 1, 3, 0, 3, 2});

    Vector3 tipOrigin(stemLength, 0.f, 0.f);
    // The tip has its own base corners because its width is set apart from the stem's: by default
    // they lie at y = 2 and -2, the stem's at 0.5 and -0.5.
    verticesList.push_back(tipOrigin + Vector3(0.f, tipHalf, 0.f));
    verticesList.push_back(tipOrigin + Vector3(0.f, -tipHalf, 0.f));
    verticesList.push_back(tipOrigin + Vector3(tipLength, 0.f, 0.f));
    trianglesList.insert(trianglesList.end(), {4, 6, 5});

    if (!mesh)
        return;
    Mesh::SetVertices(*mesh, verticesList);
    Mesh::SetTriangles(*mesh, trianglesList);
}

} // namespace qs
