/*
 * Turns level geometry into a Detour mesh and answers point and path queries on it. Build hands
 * the cut tiles to Detour, then sets up a query object and a planner that share one node limit.
 * SamplePosition needs only the query, while FindPath has the planner choose a corridor of
 * polygons and the query pull it into straight corners. A mesh reaches callers only when every
 * step of Build succeeded, so the queries use their pointers unchecked.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/core/Log.h"
#include "engine/navigation/internal/PathPlanner.h"
#include "engine/navigation/internal/RecastBuild.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>

namespace qs {
namespace {

// Enough search nodes for a full-level A* on the largest level we ship.
constexpr int kQueryNodes = 8192;
// How far above and below a point FindPath looks for the mesh, in world units.
constexpr float kPathSearchExtents[3] = {2.f, 4.f, 2.f};

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

std::unique_ptr<NavMesh> NavMesh::Build(const NavGeometry& geometry, const NavBuildSettings& settings) {
    std::string error;
    nav::TiledMesh tiles = nav::BuildTiles(geometry, settings, error);
    if (tiles.tiles.empty()) {
        Log::Error("nav: cannot build mesh: {}", error);
        return nullptr;
    }
    // From here an early return also frees whatever was allocated so far, through the destructor.
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<NavMesh> mesh(new NavMesh());
    mesh->m_settings = settings;
    mesh->m_mesh = dtAllocNavMesh();
    // No tile belongs to the mesh yet, so all of them are released here.
    if (!mesh->m_mesh || dtStatusFailed(mesh->m_mesh->init(&tiles.params))) {
        tiles.Free();
        Log::Error("nav: cannot build mesh: detour rejected the tile grid");
        return nullptr;
    }
    for (size_t i = 0; i < tiles.tiles.size(); ++i) {
        nav::TileData& tile = tiles.tiles[i];
        // DT_TILE_FREE_DATA makes the mesh free the tile data. If tile 3 is refused, tiles 0 to 2
        // already belong to the mesh and leave the list, so Free releases only tile 3 and later
        // ones.
        if (dtStatusFailed(mesh->m_mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            // addTile only takes ownership of the data when it succeeds.
            tiles.tiles.erase(tiles.tiles.begin(), tiles.tiles.begin() + static_cast<long>(i));
            tiles.Free();
            Log::Error("nav: cannot build mesh: detour rejected tile ({}, {})", tile.x, tile.z);
            return nullptr;
        }
    }
    mesh->m_query = dtAllocNavMeshQuery();
    if (!mesh->m_query || dtStatusFailed(mesh->m_query->init(mesh->m_mesh, kQueryNodes))) {
        Log::Error("nav: cannot build mesh: query set-up failed");
        return nullptr;
    }
    mesh->m_planner = std::make_unique<nav::PathPlanner>(kQueryNodes);
    Log::Debug("nav: built mesh with {} polygons from {} obstacles", mesh->polygonCount(),
               geometry.obstacles.size());
    return mesh;
}

NavMesh::~NavMesh() {
    // The query points into the mesh, so it goes first.
    dtFreeNavMeshQuery(m_query);
    dtFreeNavMesh(m_mesh);
}

int NavMesh::polygonCount() const {
    const dtNavMesh& mesh = *m_mesh;
    int count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        // Slots without a loaded tile have no header and count nothing.
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header)
            count += tile->header->polyCount;
    }
    return count;
}

bool NavMesh::SamplePosition(glm::vec3 point, float maxDistance, uint32_t areaMask, glm::vec3* out) const {
    // NaN fails every comparison, so the range test below would let it through.
    if (!Finite(point) || !std::isfinite(maxDistance)) {
        Log::Error("nav: cannot sample position: point or distance is not a finite number");
        return false;
    }
    if (maxDistance <= 0.f || (areaMask & 0xffffu) == 0)
        return false;
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffffu));
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    glm::vec3 nearest{0.f};
    if (dtStatusFailed(m_query->findNearestPoly(&point.x, extents, &filter, &ref, &nearest.x)) || ref == 0)
        return false;
    // Detour searched a box, whose corners reach beyond the sphere. With maxDistance 2, a point
    // 1.5 away on both x and z is in the box but about 2.12 away, so it is refused.
    if (glm::distance(point, nearest) > maxDistance)
        return false;
    if (out)
        *out = nearest;
    return true;
}

// Although const, this overwrites the planner's search nodes, so calls on one mesh must not
// overlap. Every false return leaves corners empty.
bool NavMesh::FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) const {
    corners.clear();
    if (!Finite(from) || !Finite(to)) {
        Log::Error("nav: cannot find path: endpoint is not a finite number");
        return false;
    }
    dtQueryFilter filter;
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    glm::vec3 start{0.f};
    glm::vec3 end{0.f};
    // The statuses can be ignored: a failed or empty search leaves the reference at 0, which is
    // tested next.
    m_query->findNearestPoly(&from.x, kPathSearchExtents, &filter, &startRef, &start.x);
    m_query->findNearestPoly(&to.x, kPathSearchExtents, &filter, &endRef, &end.x);
    if (startRef == 0 || endRef == 0)
        return false;

    dtPolyRef polys[256];
    int polyCount = 0;
    if (dtStatusFailed(m_planner->PlanCorridor(*m_query, startRef, endRef, &start.x, &end.x, filter, polys,
                                               &polyCount, 256)) ||
        polyCount == 0)
        return false;
    // A partial path stops on the reachable polygon closest to the goal.
    if (polys[polyCount - 1] != endRef)
        m_query->closestPointOnPoly(polys[polyCount - 1], &end.x, &end.x, nullptr);

    glm::vec3 points[kMaxCorners];
    int pointCount = 0;
    // The string-pulling needs an end inside the last polygon, hence the move above, which also
    // applies when the corridor was cut at 256 polygons.
    m_query->findStraightPath(&start.x, &end.x, polys, polyCount, &points[0].x, nullptr, nullptr, &pointCount,
                              kMaxCorners);
    corners.assign(points, points + pointCount);
    return pointCount > 0;
}

} // namespace qs
