#include "engine/navigation/internal/PathPlanner.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>

namespace qs::nav {
namespace {

// Steps keep this share of an edge's length off its ends, so a walk never grazes a wall corner.
constexpr float kEdgeInset = 0.02f;
// A path this much longer than the straight line between its ends is straight.
constexpr float kStraightEnough = 1.0005f;
// The corners a length measure follows.
constexpr int kMaxMeasuredCorners = 128;

int HashSize(int maxNodes) {
    return static_cast<int>(dtNextPow2(static_cast<unsigned>(std::max(1, maxNodes / 4))));
}

// What std::hypot computes for floats (squares summed and rooted in double, rounded once), inlined:
// the search measures several distances per step and the library call was a third of its time.
float GroundDistance(const float* a, const float* b) {
    const double dx = b[0] - a[0];
    const double dz = b[2] - a[2];
    return static_cast<float>(std::sqrt(dx * dx + dz * dz));
}

// The ends of the edge shared by two linked polygons (clipped to the overlap on a tile border).
void PortalOf(const dtMeshTile& tile, const dtPoly& poly, const dtLink& link, float* left, float* right) {
    const float* v0 = &tile.verts[poly.verts[link.edge] * 3];
    const float* v1 = &tile.verts[poly.verts[(link.edge + 1) % poly.vertCount] * 3];
    float tmin = 0.f;
    float tmax = 1.f;
    if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) {
        tmin = link.bmin / 255.f;
        tmax = link.bmax / 255.f;
    }
    tmin = tmin + (tmax - tmin) * kEdgeInset;
    tmax = tmax - (tmax - tmin) * kEdgeInset;
    dtVlerp(left, v0, v1, tmin);
    dtVlerp(right, v0, v1, tmax);
}

// Where a walk from `from` towards `goal` crosses the edge a-b: on the straight line when it meets the
// edge, else at whichever end makes the shorter bend.
void CrossingPoint(const float* from, const float* goal, const float* a, const float* b, float* out) {
    const float ex = b[0] - a[0];
    const float ez = b[2] - a[2];
    const float dx = goal[0] - from[0];
    const float dz = goal[2] - from[2];
    const float denominator = dx * ez - dz * ex;
    if (std::abs(denominator) > 1e-9f) {
        // from + d * t = a + e * s
        const float s = ((a[0] - from[0]) * dz - (a[2] - from[2]) * dx) / denominator;
        if (s >= 0.f && s <= 1.f) {
            dtVlerp(out, a, b, s);
            return;
        }
    }
    const float viaA = GroundDistance(from, a) + GroundDistance(a, goal);
    const float viaB = GroundDistance(from, b) + GroundDistance(b, goal);
    dtVcopy(out, viaA <= viaB ? a : b);
}

dtStatus AnyAngleSearch(dtNavMeshQuery& query, dtPolyRef startRef, dtPolyRef endRef, const float* start,
                        const float* end, const dtQueryFilter& filter, dtPolyRef* path, int* count,
                        int maxPath) {
    *count = 0;
    dtStatus status = query.initSlicedFindPath(startRef, endRef, start, end, &filter, DT_FINDPATH_ANY_ANGLE);
    if (dtStatusFailed(status))
        return status;
    // The node pool bounds the search, so one call with a generous budget finishes it.
    int iterations = 0;
    status = query.updateSlicedFindPath(1 << 20, &iterations);
    if (dtStatusFailed(status))
        return status;
    return query.finalizeSlicedFindPath(path, count, maxPath);
}

// Length on the ground of the string-pulled path through the corridor.
float StraightLength(const dtNavMeshQuery& query, const float* start, const float* end, const dtPolyRef* path,
                     int count) {
    float points[kMaxMeasuredCorners * 3];
    int n = 0;
    query.findStraightPath(start, end, path, count, points, nullptr, nullptr, &n, kMaxMeasuredCorners);
    float length = 0.f;
    for (int i = 1; i < n; ++i)
        length += GroundDistance(&points[i * 3 - 3], &points[i * 3]);
    return length;
}

} // namespace

dtStatus PathPlanner::PlanCorridor(dtNavMeshQuery& query, dtPolyRef startRef, dtPolyRef endRef,
                                   const float* start, const float* end, const dtQueryFilter& filter,
                                   dtPolyRef* path, int* count, int maxPath) {
    const dtStatus status = CrossingSearch(query, startRef, endRef, start, end, filter, path, count, maxPath);
    if (dtStatusFailed(status) || *count == 0 || path[*count - 1] != endRef)
        return status;
    float best = StraightLength(query, start, end, path, *count);
    // A straight line needs no second opinion.
    if (best <= GroundDistance(start, end) * kStraightEnough)
        return status;
    // Detour's any-angle search, from either end, links nodes along lines of sight; where it finds a
    // shorter string-pulled walk than the crossing search, its corridor wins. The three together stay
    // within a few percent of the shortest walk on every layout we have measured. It casts a ray at
    // every step, though, and costs several crossing searches: a plan whose crossing search reached
    // more than kAnyAngleSearchNodes polygons (a long way over a busy level) keeps the crossing corridor.
    if (m_pool.getNodeCount() > kAnyAngleSearchNodes)
        return status;
    const int candidateMax = std::min(maxPath, kMaxCandidatePolys);
    auto consider = [&](bool reverse) {
        int n = 0;
        const dtStatus found =
            reverse
                ? AnyAngleSearch(query, endRef, startRef, end, start, filter, m_candidate, &n, candidateMax)
                : AnyAngleSearch(query, startRef, endRef, start, end, filter, m_candidate, &n, candidateMax);
        if (dtStatusFailed(found) || n == 0 || m_candidate[n - 1] != (reverse ? startRef : endRef))
            return;
        if (reverse)
            std::reverse(m_candidate, m_candidate + n);
        const float length = StraightLength(query, start, end, m_candidate, n);
        if (length < best) {
            best = length;
            std::copy(m_candidate, m_candidate + n, path);
            *count = n;
        }
    };
    consider(false);
    consider(true);
    return status;
}

PathPlanner::PathPlanner(int maxNodes) : m_pool(maxNodes, HashSize(maxNodes)), m_open(maxNodes) {}

dtStatus PathPlanner::CrossingSearch(const dtNavMeshQuery& query, dtPolyRef startRef, dtPolyRef endRef,
                                     const float* start, const float* end, const dtQueryFilter& filter,
                                     dtPolyRef* path, int* count, int maxPath) {
    *count = 0;
    const dtNavMesh* mesh = query.getAttachedNavMesh();
    if (!mesh || !mesh->isValidPolyRef(startRef) || !mesh->isValidPolyRef(endRef) || !path || maxPath <= 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    if (startRef == endRef) {
        path[0] = startRef;
        *count = 1;
        return DT_SUCCESS;
    }

    m_pool.clear();
    m_open.clear();
    dtNode* first = m_pool.getNode(startRef);
    dtVcopy(first->pos, start);
    first->pidx = 0;
    first->cost = 0.f;
    first->total = GroundDistance(start, end);
    first->id = startRef;
    first->flags = DT_NODE_OPEN;
    m_open.push(first);
    dtNode* nearest = first;
    float nearestLeft = first->total;
    dtStatus status = DT_SUCCESS;

    while (!m_open.empty()) {
        dtNode* node = m_open.pop();
        node->flags = (node->flags & ~DT_NODE_OPEN) | DT_NODE_CLOSED;
        if (node->id == endRef) {
            nearest = node;
            break;
        }
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        mesh->getTileAndPolyByRefUnsafe(node->id, &tile, &poly);
        const dtNode* parent = m_pool.getNodeAtIdx(node->pidx);
        for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next) {
            const dtLink& link = tile->links[i];
            const dtPolyRef next = link.ref;
            if (!next || (parent && next == parent->id))
                continue;
            const dtMeshTile* nextTile = nullptr;
            const dtPoly* nextPoly = nullptr;
            mesh->getTileAndPolyByRefUnsafe(next, &nextTile, &nextPoly);
            // The filter's own test is not exported from the library; this is what it checks.
            if ((nextPoly->flags & filter.getIncludeFlags()) == 0 ||
                (nextPoly->flags & filter.getExcludeFlags()) != 0)
                continue;
            float left[3];
            float right[3];
            PortalOf(*tile, *poly, link, left, right);
            float crossing[3];
            CrossingPoint(node->pos, end, left, right, crossing);
            float cost = node->cost + GroundDistance(node->pos, crossing);
            const float ahead = GroundDistance(crossing, end);
            if (next == endRef)
                cost += ahead;
            const float total = next == endRef ? cost : cost + ahead;

            dtNode* step = m_pool.getNode(next);
            if (!step) {
                status |= DT_OUT_OF_NODES;
                continue;
            }
            if ((step->flags & (DT_NODE_OPEN | DT_NODE_CLOSED)) && total >= step->total)
                continue;
            dtVcopy(step->pos, crossing);
            step->pidx = m_pool.getNodeIdx(node);
            step->id = next;
            step->cost = cost;
            step->total = total;
            if (step->flags & DT_NODE_OPEN) {
                m_open.modify(step);
            } else {
                step->flags = DT_NODE_OPEN;
                m_open.push(step);
            }
            if (ahead < nearestLeft) {
                nearestLeft = ahead;
                nearest = step;
            }
        }
    }
    if (nearest->id != endRef)
        status |= DT_PARTIAL_RESULT;

    // Walk back from the last node; the path runs from the start, cut short when it does not fit.
    int length = 0;
    for (const dtNode* n = nearest; n; n = m_pool.getNodeAtIdx(n->pidx))
        ++length;
    int index = length - 1;
    for (const dtNode* n = nearest; n; n = m_pool.getNodeAtIdx(n->pidx), --index)
        if (index < maxPath)
            path[index] = n->id;
    *count = std::min(length, maxPath);
    if (length > maxPath)
        status |= DT_BUFFER_TOO_SMALL;
    return DT_SUCCESS | (status & DT_STATUS_DETAIL_MASK);
}

} // namespace qs::nav
