#pragma once
// A flat fan (a vision cone: triangles 0, i, i + 1 around vertex 0, through the outline 1..n in order)
// drawn in fewer, wider triangles. Outline points that lie within a tolerance of the straight line
// between the points kept on either side of them are left out: a run of hits along one wall falls to
// one triangle, and an arc of open rays to a few chords that stray less than the tolerance from it.
// The outline moves by at most the tolerance, so at a fraction of a pixel the picture stays as it was,
// while the rasteriser sets up and bins far fewer of the long, thin triangles a fan is made of.

#include "engine/render/MeshData.h"

namespace qs {

class FanOutline {
public:
    // Whether the mesh is a fan around vertex 0: every triangle i is (0, i + 1, i + 2).
    static bool IsFan(const MeshData& mesh);

    // Writes into `out` the fan drawn with the fewest outline points that keep every left-out point
    // within `tolerance` (the mesh's own units) of the chord that replaces it: origin first, the kept
    // outline in order, a fan of triangles over them, normals copied. Returns whether `out` is to be
    // drawn instead: false when the mesh is no fan, is not flat, or nothing could be left out.
    static bool Simplify(const MeshData& mesh, float tolerance, MeshData& out);
};

} // namespace qs
