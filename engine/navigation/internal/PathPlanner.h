#pragma once
// The one way paths are planned over the mesh, for path queries and for agents alike.
//
// Detour's own search measures a path between the middles of polygon edges, which on a mesh of large
// open polygons can prefer the long way round a wall. This search walks the same polygon graph but
// places each step where the walk would cross the edge (on the way to the goal where it can, else at
// the edge's nearer end), so the corridor it picks is the one the shortest walk goes through. Detour's
// straight-path query then pulls the string through that corridor. On plans small enough to afford
// them, Detour's any-angle search from either end gives a second and third opinion.

#include <DetourNavMeshQuery.h>
#include <DetourNode.h>

namespace qs::nav {

class PathPlanner {
public:
    explicit PathPlanner(int maxNodes);
    PathPlanner(const PathPlanner&) = delete;
    PathPlanner& operator=(const PathPlanner&) = delete;

    // Fills `path` with the polygons from startRef to endRef (or to the reached polygon nearest the
    // end, when the end cannot be reached) and sets `count`. Fails only on bad input.
    dtStatus PlanCorridor(dtNavMeshQuery& query, dtPolyRef startRef, dtPolyRef endRef, const float* start,
                          const float* end, const dtQueryFilter& filter, dtPolyRef* path, int* count,
                          int maxPath);

    static constexpr int kMaxCandidatePolys = 256;
    // Past this many polygons reached by the crossing search, Detour's any-angle searches are not run.
    // Plans on the levels we ship stay well inside it (70 at most); one across a level with thirty
    // walls goes past it (130 to 170).
    static constexpr int kAnyAngleSearchNodes = 96;

private:
    dtStatus CrossingSearch(const dtNavMeshQuery& query, dtPolyRef startRef, dtPolyRef endRef,
                            const float* start, const float* end, const dtQueryFilter& filter,
                            dtPolyRef* path, int* count, int maxPath);

    dtPolyRef m_candidate[kMaxCandidatePolys];
    dtNodePool m_pool;
    dtNodeQueue m_open;
};

} // namespace qs::nav
