/*
 * Moves agents over a navigation mesh with a Detour crowd and keeps a slot of its own for each
 * agent. Callers hold an index and generation; the slot holds the state they read, and its crowd
 * index links to the Detour agent while the agent is enabled. SetDestination writes a finished
 * path straight into the Detour agent. Update then sets braking speeds, steps the crowd, copies
 * positions and velocities back, detects arrival and turns the heading. If the crowd cannot be
 * created no agent can be added, so every later call fails at the id lookup before it touches the
 * crowd.
 */
#include "engine/navigation/NavCrowd.h"

#include "engine/core/Log.h"
#include "engine/navigation/internal/PathPlanner.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace qs {
namespace {

// Size of the search node pool, used for both the query object and the planner.
constexpr int kQueryNodes = 8192;
// The longest corridor a plan may return. One that is cut off here does not end in the target
// polygon and is treated as partial.
constexpr int kMaxPathPolys = 256;
// How far from a tapped point (a wall top, an enemy's chest) the mesh is looked for, in world units.
constexpr float kSearchExtents[3] = {2.f, 4.f, 2.f};
// Agents are pushed apart only when closer than this share of their radii, so the player can reach
// a guard's body and guards can brush past each other.
constexpr float kContactRadiusFraction = 0.5f;
// A destination that slides further than this in one call is planned from scratch.
constexpr float kMaxSlide = 1.f;
// After this many slid re-targets the path is planned from scratch, so small drags never add up to a detour.
constexpr int kSlidesPerReplan = 15;
// Below this speed (units/s) the heading is kept: a standing character does not spin.
constexpr float kTurnMinSpeed = 0.05f;

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Zero is accepted for speed, acceleration, turning and stopping distance, but radius and height
// must be above it. NaN and infinity fail the finite test.
bool Valid(const NavAgentParams& p) {
    const float values[] = {p.radius, p.height, p.speed, p.acceleration, p.angularSpeed, p.stoppingDistance};
    for (float value : values) {
        if (!std::isfinite(value) || value < 0.f)
            return false;
    }
    return p.radius > 0.f && p.height > 0.f;
}

// Ranges scale with the full radius, only the contact radius is reduced: a radius of 0.5 gives a
// contact radius of 0.25, a collision range of 2 and a path optimisation range of 15. Neither
// separation nor obstacle avoidance is among the flags, so agents are kept apart only by the
// crowd's overlap resolution, which works with the reduced radius.
dtCrowdAgentParams ToDetour(const NavAgentParams& p) {
    dtCrowdAgentParams d{};
    d.radius = p.radius * kContactRadiusFraction;
    d.height = p.height;
    d.maxAcceleration = p.acceleration;
    d.maxSpeed = p.speed;
    d.collisionQueryRange = p.radius * 4.f;
    d.pathOptimizationRange = p.radius * 30.f;
    d.separationWeight = 0.f;
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    return d;
}

// fmod keeps the sign of its input, hence the second step: 725 becomes 5 and -90 becomes 270.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.f);
    return wrapped < 0.f ? wrapped + 360.f : wrapped;
}

glm::vec3 ToVec(const float* v) {
    return {v[0], v[1], v[2]};
}

// The very same point, bit for bit: a remembered query answer holds only for exactly its own input.
bool SamePoint(const glm::vec3& a, const glm::vec3& b) {
    // A positive and a negative zero count as different here, which costs no more than a repeated
    // query.
    return std::memcmp(&a, &b, sizeof(glm::vec3)) == 0;
}

// Polygon references travel as 64-bit integers through FindNearest and its memory, so a wider
// reference type would lose bits.
static_assert(sizeof(dtPolyRef) <= sizeof(std::uint64_t));

} // namespace

struct NavCrowd::Slot {
    bool used = false;
    bool enabled = true;
    bool hasPath = false;
    // Raised when the agent is removed, so ids handed out for the slot's earlier agents no longer
    // match once it is reused.
    int generation = 0;
    // Index of the Detour agent, or -1 while the agent is disabled or removed. Code that reaches
    // into the crowd must rule out -1 first.
    int crowdIndex = -1;
    // Slid re-targets since the last full plan.
    int slides = 0;
    NavAgentParams params;
    glm::vec3 position{0.f};
    glm::vec3 velocity{0.f};
    glm::vec3 destination{0.f};
    float yaw = 0.f;
    // Path length left after the last update; drives braking towards the stopping distance.
    float remaining = 0.f;
    // Corners are worked out on demand from const readers, hence mutable. Whatever changes the
    // path or the position has to set this flag.
    mutable bool cornersDirty = true;
    mutable std::vector<glm::vec3> corners;
    // The last straight-line check from the agent to a destination within its stopping distance, by
    // its exact inputs: a guard standing still by a still target asks the same every frame.
    bool sightKnown = false;
    bool sightClear = false;
    dtPolyRef sightFrom = 0;
    glm::vec3 sightStart{0.f};
    glm::vec3 sightEnd{0.f};
};

NavCrowd::NavCrowd(const NavMesh& mesh, int maxAgents)
    : m_maxAgents(std::clamp(maxAgents, 1, 1024)) {
    if (maxAgents != m_maxAgents)
        Log::Error("nav: crowd size {} is out of range, using {}", maxAgents, m_maxAgents);
    m_crowd = dtAllocCrowd();
    m_query = dtAllocNavMeshQuery();
    m_planner = std::make_unique<nav::PathPlanner>(kQueryNodes);
    const float maxRadius = std::max(mesh.settings().agentRadius, 0.5f);
    if (!m_crowd || !m_crowd->init(m_maxAgents, maxRadius, mesh.m_mesh) || !m_query ||
        dtStatusFailed(m_query->init(mesh.m_mesh, kQueryNodes))) {
        // A null crowd marks the whole object as unusable; AddAgent and Update test for it.
        Log::Error("nav: cannot create crowd of {} agents", m_maxAgents);
        dtFreeCrowd(m_crowd);
        m_crowd = nullptr;
    }
    // Only walkable ground (area 0) is walked on.
    if (m_crowd)
        m_crowd->getEditableFilter(0)->setIncludeFlags(1);
}

NavCrowd::~NavCrowd() {
    dtFreeCrowd(m_crowd);
    dtFreeNavMeshQuery(m_query);
}

NavCrowd::Slot* NavCrowd::Find(NavAgentId id, const char* operation) {
    return const_cast<Slot*>(std::as_const(*this).Find(id, operation));
}

// The operation text completes the log line "cannot ...", so it is worded as a verb phrase.
// IsValid makes the same test without logging.
const NavCrowd::Slot* NavCrowd::Find(NavAgentId id, const char* operation) const {
    if (id.index < 0 || id.index >= static_cast<int>(m_slots.size()) || !m_slots[id.index].used ||
        m_slots[id.index].generation != id.generation) {
        Log::Error("nav: cannot {}: no agent {} (generation {})", operation, id.index, id.generation);
        return nullptr;
    }
    return &m_slots[id.index];
}

bool NavCrowd::IsValid(NavAgentId id) const {
    return id.index >= 0 && id.index < static_cast<int>(m_slots.size()) && m_slots[id.index].used &&
           m_slots[id.index].generation == id.generation;
}

int NavCrowd::agentCount() const {
    return static_cast<int>(
        std::count_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.used; }));
}

// Returns the polygon nearest to a point, or 0 when none lies within the search extents. Recent
// answers, misses included, sit in a small ring where the oldest is overwritten first. Nothing
// here clears the ring, so its answers rely on the mesh and the filter staying as they are.
std::uint64_t NavCrowd::FindNearest(glm::vec3 point, glm::vec3& nearest) {
    for (const NearestPoint& entry : m_nearest) {
        if (entry.used && SamePoint(entry.point, point)) {
            nearest = entry.nearest;
            return entry.ref;
        }
    }
    dtPolyRef ref = 0;
    glm::vec3 found{0.f};
    m_query->findNearestPoly(&point.x, kSearchExtents, m_crowd->getFilter(0), &ref, &found.x);
    m_nearest[m_nextNearest] = {point, found, ref, true};
    m_nextNearest = (m_nextNearest + 1) % kNearestPoints;
    nearest = found;
    return ref;
}

// Puts the slot's agent into the crowd at the nearest mesh point and clears its movement state.
// The slot must not own a crowd agent at this point, because its index would be overwritten and
// that agent left behind. On failure the slot is unchanged; yaw and the used and enabled flags are
// up to the caller.
bool NavCrowd::Place(Slot& slot, glm::vec3 position) {
    glm::vec3 nearest{0.f};
    const dtPolyRef ref = static_cast<dtPolyRef>(FindNearest(position, nearest));
    if (ref == 0) {
        Log::Error("nav: cannot place agent: no mesh near ({}, {}, {})", position.x, position.y, position.z);
        return false;
    }
    const dtCrowdAgentParams params = ToDetour(slot.params);
    const int index = m_crowd->addAgent(&nearest.x, &params);
    if (index < 0) {
        Log::Error("nav: cannot place agent: the crowd is full");
        return false;
    }
    slot.crowdIndex = index;
    slot.position = nearest;
    slot.destination = nearest;
    slot.velocity = glm::vec3(0.f);
    slot.hasPath = false;
    slot.remaining = 0.f;
    slot.cornersDirty = true;
    return true;
}

NavAgentId NavCrowd::AddAgent(glm::vec3 position, float yawDegrees, const NavAgentParams& params) {
    if (!m_crowd)
        return {};
    if (!Finite(position) || !std::isfinite(yawDegrees) || !Valid(params)) {
        Log::Error("nav: cannot add agent: position, yaw or parameters are not finite and non-negative");
        return {};
    }
    // A freed slot is reused before a new one is made. There are at most as many slots as the
    // crowd has places, and each slot owns at most one crowd agent, so a disabled agent can get a
    // place again later.
    auto it = std::find_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return !s.used; });
    if (it == m_slots.end()) {
        if (static_cast<int>(m_slots.size()) >= m_maxAgents) {
            Log::Error("nav: cannot add agent: all {} agents are in use", m_maxAgents);
            return {};
        }
        it = m_slots.insert(m_slots.end(), Slot{});
    }
    Slot& slot = *it;
    slot.params = params;
    slot.enabled = true;
    if (!Place(slot, position))
        return {};
    // Marked as used only after placing succeeded, so a failed add leaves the slot free for the
    // next one.
    slot.used = true;
    slot.yaw = WrapDegrees(yawDegrees);
    return {static_cast<int>(it - m_slots.begin()), slot.generation};
}

void NavCrowd::RemoveAgent(NavAgentId id) {
    Slot* slot = Find(id, "remove agent");
    if (!slot)
        return;
    if (slot->crowdIndex >= 0)
        m_crowd->removeAgent(slot->crowdIndex);
    slot->crowdIndex = -1;
    slot->used = false;
    ++slot->generation;
}

void NavCrowd::SetParams(NavAgentId id, const NavAgentParams& params) {
    Slot* slot = Find(id, "set agent parameters");
    if (!slot)
        return;
    if (!Valid(params)) {
        Log::Error("nav: cannot set agent parameters: values must be finite and non-negative");
        return;
    }
    // Only radius and height need pushing at once, as the collision and optimisation ranges derive
    // from the radius. The stopping distance and turning speed are read from the slot, and a
    // disabled agent gets its new shape when it is placed again.
    const bool reshaped = params.radius != slot->params.radius || params.height != slot->params.height;
    slot->params = params;
    // Speed and acceleration are written into the crowd on every update anyway.
    if (reshaped && slot->crowdIndex >= 0) {
        const dtCrowdAgentParams detour = ToDetour(params);
        m_crowd->updateAgentParameters(slot->crowdIndex, &detour);
    }
}

const NavAgentParams& NavCrowd::params(NavAgentId id) const {
    // Static because a reference is returned, which must outlive the call for an unknown id as
    // well.
    static const NavAgentParams kNone;
    const Slot* slot = Find(id, "read agent parameters");
    return slot ? slot->params : kNone;
}

// Tries the cheapest answer first: standing still when already close with a clear line, then
// sliding the end of the current path, then a full plan. True means the destination was taken,
// possibly as the closest reachable point; destination() tells which point was used.
bool NavCrowd::SetDestination(NavAgentId id, glm::vec3 target) {
    Slot* slot = Find(id, "set destination");
    if (!slot)
        return false;
    if (!Finite(target)) {
        Log::Error("nav: cannot set destination: target is not a finite number");
        return false;
    }
    if (!slot->enabled) {
        Log::Error("nav: cannot set destination: agent {} is disabled", id.index);
        return false;
    }
    dtCrowdAgent* agent = m_crowd->getEditableAgent(slot->crowdIndex);
    const dtQueryFilter* filter = m_crowd->getFilter(0);
    glm::vec3 nearest{0.f};
    const dtPolyRef targetRef = static_cast<dtPolyRef>(FindNearest(target, nearest));
    if (targetRef == 0) {
        Log::Debug("nav: destination ({}, {}, {}) is not near the mesh", target.x, target.y, target.z);
        return false;
    }
    // Without a polygon under the agent there is nowhere to start a path from.
    if (agent->corridor.getFirstPoly() == 0)
        return false;

    // A guard standing within its stopping distance of a target it can see re-targets every frame;
    // a straight-line check settles that without planning a path it would drop at once.
    const float arrival = slot->params.stoppingDistance + kArrivalTolerance;
    if (!slot->hasPath && glm::distance(slot->position, nearest) <= arrival) {
        const dtPolyRef from = agent->corridor.getFirstPoly();
        const glm::vec3 start = ToVec(agent->npos);
        if (!slot->sightKnown || slot->sightFrom != from || !SamePoint(slot->sightStart, start) ||
            !SamePoint(slot->sightEnd, nearest)) {
            float hit = 0.f;
            float normal[3];
            dtPolyRef visited[8];
            int visitedCount = 0;
            const dtStatus status = m_query->raycast(from, agent->npos, &nearest.x, filter, &hit, normal,
                                                     visited, &visitedCount, 8);
            slot->sightKnown = true;
            // Detour leaves the hit at FLT_MAX when the ray reaches its end without meeting a
            // wall. A failed cast counts as blocked and leads on to a full plan.
            slot->sightClear = dtStatusSucceed(status) && hit == FLT_MAX;
            slot->sightFrom = from;
            slot->sightStart = start;
            slot->sightEnd = nearest;
        }
        if (slot->sightClear) {
            // The destination is recorded but no path is made, so hasPath stays false and the
            // agent remains where it is.
            slot->destination = nearest;
            return true;
        }
    }

    // A destination that moves a little (a dragged finger, a walking target) slides the path's end
    // along the surface instead of planning again, which keeps re-targeting every frame cheap and steady.
    if (slot->hasPath && agent->targetState == DT_CROWDAGENT_TARGET_VALID && !agent->partial &&
        slot->slides < kSlidesPerReplan && glm::distance(nearest, slot->destination) <= kMaxSlide) {
        if (agent->corridor.moveTargetPosition(&nearest.x, m_query, filter)) {
            const glm::vec3 reached = ToVec(agent->corridor.getTarget());
            // The slide runs along the surface and can stop at a wall. It is accepted only if it
            // ended within 0.001 of the wanted point in x and z; height is left out. Otherwise the
            // full plan below replaces the corridor.
            if (std::abs(reached.x - nearest.x) < 1e-3f && std::abs(reached.z - nearest.z) < 1e-3f) {
                // The crowd keeps its own copy of the target beside the corridor, and the two must
                // agree for its path checks.
                agent->targetRef = agent->corridor.getLastPoly();
                dtVcopy(agent->targetPos, agent->corridor.getTarget());
                slot->destination = reached;
                // Counting starts at 0 after a plan, so 15 slides are allowed and the next call
                // plans anew.
                ++slot->slides;
                slot->cornersDirty = true;
                return true;
            }
        }
    }

    dtPolyRef path[kMaxPathPolys];
    int pathCount = 0;
    const dtStatus status =
        m_planner->PlanCorridor(*m_query, agent->corridor.getFirstPoly(), targetRef, agent->npos, &nearest.x,
                                *filter, path, &pathCount, kMaxPathPolys);
    if (dtStatusFailed(status) || pathCount == 0)
        return false;
    glm::vec3 end = nearest;
    // A corridor that ends in another polygon did not reach the target. The agent is then sent to
    // the point of that last polygon closest to the target.
    const bool partial = path[pathCount - 1] != targetRef;
    if (partial)
        m_query->closestPointOnPoly(path[pathCount - 1], &nearest.x, &end.x, nullptr);

    // The path is handed to the crowd complete, so the path line shows it in this same frame
    // instead of after the crowd's queued search.
    agent->corridor.setCorridor(&end.x, path, pathCount);
    agent->partial = partial;
    // These fields put the agent in the state it would have after a finished crowd request: a
    // valid target, no queued search and no replan pending.
    agent->targetRef = path[pathCount - 1];
    dtVcopy(agent->targetPos, &end.x);
    agent->targetPathqRef = DT_PATHQ_INVALID;
    agent->targetReplan = false;
    agent->targetReplanTime = 0.f;
    agent->targetState = DT_CROWDAGENT_TARGET_VALID;
    slot->destination = end;
    slot->hasPath = true;
    slot->slides = 0;
    // The length is not known before the next Update has measured it. The largest float makes the
    // braking limit exceed any set speed, so the first step is not slowed.
    slot->remaining = std::numeric_limits<float>::max();
    slot->cornersDirty = true;
    return true;
}

// A disabled agent has no crowd entry and no path, so nothing is done for it.
void NavCrowd::ResetPath(NavAgentId id) {
    Slot* slot = Find(id, "reset path");
    if (slot && slot->crowdIndex >= 0)
        Arrive(*slot);
}

// Ends movement on arrival, on a lost path and on ResetPath. All three crowd velocities are
// zeroed, since the crowd would otherwise carry the old motion into its next step. The destination
// stays readable.
void NavCrowd::Arrive(Slot& slot) {
    m_crowd->resetMoveTarget(slot.crowdIndex);
    dtCrowdAgent* agent = m_crowd->getEditableAgent(slot.crowdIndex);
    // Braking has already brought the agent nearly to rest; this removes the last creep.
    dtVset(agent->vel, 0.f, 0.f, 0.f);
    dtVset(agent->nvel, 0.f, 0.f, 0.f);
    dtVset(agent->dvel, 0.f, 0.f, 0.f);
    slot.velocity = glm::vec3(0.f);
    slot.hasPath = false;
    slot.remaining = 0.f;
    slot.cornersDirty = true;
}

bool NavCrowd::hasPath(NavAgentId id) const {
    const Slot* slot = Find(id, "read path");
    return slot && slot->hasPath;
}

// Rebuilds the corner list from the agent's corridor; without a path the list is empty. It is
// const but writes the slot's mutable fields, so even readers change state here.
void NavCrowd::RefreshCorners(const Slot& slot) const {
    slot.cornersDirty = false;
    slot.corners.clear();
    if (!slot.hasPath || slot.crowdIndex < 0)
        return;
    const dtCrowdAgent* agent = m_crowd->getAgent(slot.crowdIndex);
    const dtPathCorridor& corridor = agent->corridor;
    glm::vec3 points[NavMesh::kMaxCorners];
    int count = 0;
    m_query->findStraightPath(agent->npos, corridor.getTarget(), corridor.getPath(), corridor.getPathCount(),
                              &points[0].x, nullptr, nullptr, &count, NavMesh::kMaxCorners);
    // With no straight path to be had, a direct line from agent to destination stands in.
    if (count == 0) {
        slot.corners = {slot.position, slot.destination};
        return;
    }
    slot.corners.assign(points, points + count);
    // The line starts exactly at the position that callers read. A single corner is joined by the
    // destination, so an existing path has at least two points.
    slot.corners.front() = slot.position;
    if (count == 1)
        slot.corners.push_back(slot.destination);
}

const std::vector<glm::vec3>& NavCrowd::corners(NavAgentId id) const {
    static const std::vector<glm::vec3> kNone;
    const Slot* slot = Find(id, "read corners");
    if (!slot)
        return kNone;
    // Update marks the corners stale on each step, but the cost of rebuilding them is paid only
    // for agents whose corners are read.
    if (slot->cornersDirty)
        RefreshCorners(*slot);
    return slot->corners;
}

// Adds up the corner segments, so it gives 0 without a path and for an unknown id. The length
// covers no more corners than the list can hold.
float NavCrowd::remainingDistance(NavAgentId id) const {
    const std::vector<glm::vec3>& points = corners(id);
    float length = 0.f;
    for (size_t i = 1; i < points.size(); ++i)
        length += glm::distance(points[i - 1], points[i]);
    return length;
}

// Like the other readers, this logs an unknown id and returns a zero value, which cannot be told
// from a real one; use IsValid to check first.
glm::vec3 NavCrowd::position(NavAgentId id) const {
    const Slot* slot = Find(id, "read position");
    return slot ? slot->position : glm::vec3(0.f);
}

float NavCrowd::yaw(NavAgentId id) const {
    const Slot* slot = Find(id, "read yaw");
    return slot ? slot->yaw : 0.f;
}

glm::vec3 NavCrowd::velocity(NavAgentId id) const {
    const Slot* slot = Find(id, "read velocity");
    return slot ? slot->velocity : glm::vec3(0.f);
}

glm::vec3 NavCrowd::destination(NavAgentId id) const {
    const Slot* slot = Find(id, "read destination");
    return slot ? slot->destination : glm::vec3(0.f);
}

bool NavCrowd::enabled(NavAgentId id) const {
    const Slot* slot = Find(id, "read enabled");
    return slot && slot->enabled;
}

// Moves an agent at once and drops its path, keeping its yaw and id.
bool NavCrowd::Warp(NavAgentId id, glm::vec3 position) {
    Slot* slot = Find(id, "warp agent");
    if (!slot)
        return false;
    if (!Finite(position)) {
        Log::Error("nav: cannot warp agent: position is not a finite number");
        return false;
    }
    if (!slot->enabled) {
        // A disabled agent takes the position as given, without snapping; it is fitted to the mesh
        // when enabled again.
        slot->position = position;
        slot->destination = position;
        return true;
    }
    glm::vec3 nearest{0.f};
    const dtPolyRef ref = static_cast<dtPolyRef>(FindNearest(position, nearest));
    // Checked before the crowd agent is removed, so a warp to a point off the mesh leaves the
    // agent where it was. Place then gets the same lookup from the remembered answers.
    if (ref == 0) {
        Log::Error("nav: cannot warp agent: no mesh near ({}, {}, {})", position.x, position.y, position.z);
        return false;
    }
    m_crowd->removeAgent(slot->crowdIndex);
    slot->crowdIndex = -1;
    return Place(*slot, position);
}

// The heading holds while the agent stands; once it moves, Update turns it towards its velocity
// again.
void NavCrowd::SetYaw(NavAgentId id, float yawDegrees) {
    Slot* slot = Find(id, "set yaw");
    if (slot && std::isfinite(yawDegrees))
        slot->yaw = WrapDegrees(yawDegrees);
}

void NavCrowd::SetEnabled(NavAgentId id, bool enable) {
    Slot* slot = Find(id, "enable agent");
    if (!slot || slot->enabled == enable)
        return;
    slot->enabled = enable;
    if (!enable) {
        // Gives up the crowd place, so others no longer collide with this agent, while the slot
        // keeps its id, position, yaw and parameters.
        m_crowd->removeAgent(slot->crowdIndex);
        slot->crowdIndex = -1;
        slot->hasPath = false;
        slot->velocity = glm::vec3(0.f);
        slot->destination = slot->position;
        slot->cornersDirty = true;
        return;
    }
    // Enabling snaps the agent to the mesh near its stored position. If there is no mesh there it
    // stays disabled, which keeps enabled agents tied to a crowd entry.
    if (!Place(*slot, slot->position))
        slot->enabled = false;
}

// Measures the path left after a crowd step, using the corners the crowd has already found where
// they suffice. The slot's position must be refreshed first, as the full measurement starts from
// it.
float NavCrowd::DistanceLeft(Slot& slot) const {
    const dtCrowdAgent* agent = m_crowd->getAgent(slot.crowdIndex);
    const glm::vec3 position = ToVec(agent->npos);
    if (agent->ncorners == 0)
        return glm::distance(position, ToVec(agent->corridor.getTarget()));
    float length = glm::distance(position, ToVec(agent->cornerVerts));
    for (int i = 1; i < agent->ncorners; ++i)
        length += glm::distance(ToVec(&agent->cornerVerts[(i - 1) * 3]), ToVec(&agent->cornerVerts[i * 3]));
    // With this flag the last known corner is the end of the path, so the sum is the full length.
    if (agent->cornerFlags[agent->ncorners - 1] & DT_STRAIGHTPATH_END)
        return length;
    // The crowd only looks a few corners ahead; past them the length is a lower bound, so measure
    // the whole path when that bound says the agent may be about to stop.
    if (length > slot.params.stoppingDistance + kArrivalTolerance)
        return length;
    RefreshCorners(slot);
    float full = 0.f;
    for (size_t i = 1; i < slot.corners.size(); ++i)
        full += glm::distance(slot.corners[i - 1], slot.corners[i]);
    return full;
}

void NavCrowd::Update(float dt) {
    if (!m_crowd)
        return;
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(dt >= 0.f && dt <= 1.f)) {
        Log::Error("nav: cannot update crowd: time step {} is outside [0, 1] s", dt);
        return;
    }
    if (dt == 0.f)
        return;
    for (Slot& slot : m_slots) {
        if (!slot.used || slot.crowdIndex < 0)
            continue;
        dtCrowdAgent* agent = m_crowd->getEditableAgent(slot.crowdIndex);
        float speed = slot.params.speed;
        // Brake so the agent comes to rest at its stopping distance instead of running through it.
        if (slot.hasPath) {
            const float room = std::max(0.f, slot.remaining - slot.params.stoppingDistance);
            // The highest speed from which the agent can still stop in the room left, from v
            // squared = 2 * a * d. With an acceleration of 8 and 1 unit of room that is 4 units/s,
            // and with 0.25 left it is 2.
            speed = std::min(speed, std::sqrt(2.f * slot.params.acceleration * room));
        }
        agent->params.maxSpeed = speed;
        agent->params.maxAcceleration = slot.params.acceleration;
    }

    m_crowd->update(dt, nullptr);

    // Results are copied back after the whole crowd has stepped, so all slots describe the same
    // moment.
    for (Slot& slot : m_slots) {
        if (!slot.used || slot.crowdIndex < 0)
            continue;
        const dtCrowdAgent* agent = m_crowd->getAgent(slot.crowdIndex);
        slot.position = ToVec(agent->npos);
        slot.velocity = ToVec(agent->vel);
        slot.cornersDirty = true;
        if (slot.hasPath) {
            if (agent->targetState == DT_CROWDAGENT_TARGET_FAILED) {
                Log::Debug("nav: agent lost its path to ({}, {}, {})", slot.destination.x, slot.destination.y,
                           slot.destination.z);
                Arrive(slot);
            } else if (agent->targetState == DT_CROWDAGENT_TARGET_VALID) {
                slot.remaining = DistanceLeft(slot);
                // Arrival zeroes the velocity, so the turning below leaves the heading alone in
                // that step.
                if (slot.remaining <= slot.params.stoppingDistance + kArrivalTolerance)
                    Arrive(slot);
            }
        }
        const float speedXZ = std::hypot(slot.velocity.x, slot.velocity.z);
        if (speedXZ > kTurnMinSpeed) {
            // Yaw 0 faces +z and 90 faces +x, hence x before z in atan2.
            const float wanted = glm::degrees(std::atan2(slot.velocity.x, slot.velocity.z));
            // Takes the shorter way round. From yaw 10 to a wanted 350 the wrapped difference is
            // 340, which becomes -20; at 120 degrees/s and a step of 0.1 s the turn is held to
            // -12, giving -2, stored as 358.
            float delta = WrapDegrees(wanted - slot.yaw);
            if (delta > 180.f)
                delta -= 360.f;
            const float step = slot.params.angularSpeed * dt;
            slot.yaw = WrapDegrees(slot.yaw + std::clamp(delta, -step, step));
        }
    }
}

} // namespace qs
