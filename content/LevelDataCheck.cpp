/*
 * Looks for faults in a level that parsed correctly but could not be played properly, and returns
 * them as messages; an empty list means none was found. Check runs the plain geometry of
 * CheckLayout first and builds a navigation mesh only when that reports nothing, then tests
 * standing, reaching and patrolling on the mesh. CheckFraming and CheckChapters are not part of
 * Check: the first needs a mesh from its caller, the second looks at a whole list of levels. Walls
 * and props are treated alike through one obstacle list, whose order the messages depend on.
 */
#include "content/LevelDataCheck.h"

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace qs {
namespace {

// Yaws are kept in degrees; this is pi / 180, for the trigonometric calls.
constexpr float kDegToRad = 0.017453292f;
// Walls reach a little below the ground so rays cast at floor height meet their sides.
constexpr float kWallSink = 0.1f;
// The radius a guard's patrol step picks its points in.
constexpr float kPatrolRadius = 10.f;

// Gives the same form of path as the reader's errors, such as "level1.json.guards[2].position".
std::string Field(const std::string& source, const std::string& path) {
    return source + "." + path;
}

std::string Guard(size_t i) {
    return fmt::format("guards[{}]", i);
}

// The point in the wall's own frame (x and z along its sides).
Vector2 ToWall(const WallData& w, Vector2 p) {
    // Undoes the wall's yaw about its centre. With yaw 90, c is 0 and s is 1, so a point 2 along
    // world x from the centre comes out as (0, 2), which is 2 along the wall's own z.
    const float c = std::cos(w.yaw * kDegToRad), s = std::sin(w.yaw * kDegToRad);
    const Vector2 d = p - Vector2(w.center.x, w.center.z);
    // Yaw turns local +z onto world (sin, cos) and local +x onto (cos, -sin).
    return {d.x * c - d.y * s, d.x * s + d.y * c};
}

// How far the point lies outside the wall's footprint (negative inside).
float OutsideWall(const WallData& w, Vector2 p) {
    // Per axis, the distance past the side, negative within it. For a 4 x 1 wall, a point at local
    // (3, 0) gives (1, -0.5) and a result of 1; the centre gives (-2, -0.5) and a result of -0.5;
    // off a corner, (5, 4.5) gives (3, 4) and a result of 5.
    const Vector2 local = glm::abs(ToWall(w, p)) - Vector2(w.size.x, w.size.z) * 0.5f;
    const Vector2 outside = glm::max(local, Vector2(0.f));
    return glm::length(outside) + std::min(std::max(local.x, local.y), 0.f);
}

// Whether the segment from a to b crosses the wall's footprint (slab test in the wall's frame).
bool SegmentCrossesWall(const WallData& w, Vector2 a, Vector2 b) {
    // With both ends in the wall's frame the footprint is an upright rectangle about the origin,
    // whatever the yaw. t0 and t1 bound the part of the segment still inside every slab tested,
    // starting with all of it.
    const Vector2 la = ToWall(w, a), lb = ToWall(w, b), half = Vector2(w.size.x, w.size.z) * 0.5f;
    const Vector2 d = lb - la;
    float t0 = 0.f, t1 = 1.f;
    for (int axis = 0; axis < 2; ++axis) {
        // A segment parallel to this pair of sides would divide by nearly zero. It either misses
        // the slab altogether or lies in it for its whole length and leaves t0 and t1 alone.
        if (std::abs(d[axis]) < 1e-9f) {
            if (std::abs(la[axis]) > half[axis])
                return false;
            continue;
        }
        // Where the segment enters and leaves the slab, as fractions of its length. From -3 to 1
        // against a half width of 1, d is 4, so ta is 0.5 and tb is 1.
        float ta = (-half[axis] - la[axis]) / d[axis], tb = (half[axis] - la[axis]) / d[axis];
        // Running towards the negative side meets the far face first, so the two are put in order.
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        // The strict comparison makes a segment that just touches a side or corner count as
        // crossing.
        if (t0 > t1)
            return false;
    }
    return true;
}

// Drops the height; the y of the result is the world's z.
Vector2 Flat(Vector3 v) {
    return {v.x, v.z};
}

// A guard at `guard` facing `yaw` with this cone: does it see `target` (with the margins added),
// walls blocking the view?
bool InCone(const std::vector<WallData>& obstacles, const GuardData& guard, Vector2 target,
            float radiusMargin, float angleMargin) {
    // Applies distance, then angle, then walls, and works on the ground plan only: an obstacle
    // blocks the view whatever its height.
    const Vector2 from = Flat(guard.position);
    const Vector2 v = target - from;
    const float d = glm::length(v);
    if (d > GuardTuning(guard, "viewRadius") + radiusMargin)
        return false;
    // A target on the guard's own spot has no direction to measure. Skipping the angle test counts
    // it as inside the cone and avoids dividing by zero.
    if (d > 1e-5f) {
        const Vector2 forward{std::sin(guard.yaw * kDegToRad), std::cos(guard.yaw * kDegToRad)};
        // Rounding can push the dot product just past 1, where acos gives NaN; NaN would fail the
        // comparison below and count as seen at any angle.
        const float angle = std::acos(std::clamp(glm::dot(v / d, forward), -1.f, 1.f)) / kDegToRad;
        // viewAngle is the full width, so the default of 80 reaches 40 degrees to each side before
        // the margin is added.
        if (angle >= GuardTuning(guard, "viewAngle") * 0.5f + angleMargin)
            return false;
    }
    return std::none_of(obstacles.begin(), obstacles.end(),
                        [&](const WallData& w) { return SegmentCrossesWall(w, from, target); });
}

// The field an obstacle of LevelDataCheck::Obstacles comes from: a wall, then a prop.
std::string ObstacleField(const LevelData& level, size_t i) {
    // Relies on Obstacles listing the walls first: with 3 walls, index 4 is props[1].
    if (i < level.walls.size())
        return fmt::format("walls[{}]", i);
    return fmt::format("props[{}]", i - level.walls.size());
}

// Where a point stands: off the ground, inside a wall or prop, or on it (empty).
std::string StandingProblem(const LevelData& level, const std::vector<WallData>& obstacles, Vector3 p,
                            float radius) {
    // The ground is centred on the origin, so 18 x 30 allows x from -9 to 9 and z from -15 to 15.
    // Only the point itself is held to this edge, not the body's radius.
    const Vector2 half = level.groundSize * 0.5f;
    if (std::abs(p.x) > half.x || std::abs(p.z) > half.y)
        return fmt::format("({:g}, {:g}) is off the ground ({:g} x {:g})", p.x, p.z, level.groundSize.x,
                           level.groundSize.y);
    // A point counts as inside as soon as it is nearer than the radius, since the body would
    // overlap the obstacle. Only the first obstacle found is named.
    for (size_t i = 0; i < obstacles.size(); ++i)
        if (OutsideWall(obstacles[i], Flat(p)) < radius)
            return fmt::format("({:g}, {:g}) is inside {}", p.x, p.z, ObstacleField(level, i));
    return {};
}

} // namespace

// The layout rules and the mesh build in Check both take their agent sizes from here, so they
// agree on climb and radius.
NavBuildSettings LevelDataCheck::Settings() {
    return NavBuildSettings{};
}

// Walls come first and props after, each in file order. ObstacleField turns an index back into a
// field name on that basis, so the order must hold.
std::vector<WallData> LevelDataCheck::Obstacles(const LevelData& level) {
    std::vector<WallData> obstacles = level.walls;
    for (const PropData& prop : level.props)
        obstacles.push_back(PropBox(prop));
    return obstacles;
}

// Lowering the centre by the sink and adding twice the sink to the height leaves the top where it
// was. A wall 2 high centred at 1 becomes 2.2 high centred at 0.9, spanning -0.2 to 2.
NavGeometry LevelDataCheck::Geometry(const LevelData& level) {
    NavGeometry geometry;
    geometry.groundCenter = {0.f, 0.f, 0.f};
    geometry.groundSize = level.groundSize;
    for (const WallData& w : Obstacles(level))
        geometry.obstacles.push_back({{w.center.x, w.center.y - kWallSink, w.center.z},
                                      {w.size.x, w.size.y + 2.f * kWallSink, w.size.z},
                                      w.yaw});
    return geometry;
}

// Gathers all the problems it finds instead of stopping at the first, so an author can mend
// several at once. It needs no mesh.
std::vector<std::string> LevelDataCheck::CheckLayout(const LevelData& level, const std::string& source) {
    std::vector<std::string> problems;
    const NavBuildSettings settings = Settings();
    // The player is an agent of the crowd too.
    const size_t crowdGuards = static_cast<size_t>(NavMeshSystem::kMaxAgents) - 1;
    if (level.guards.size() > crowdGuards)
        problems.push_back(Field(source, "guards") +
                           fmt::format(": {} guards, the crowd holds {} besides the player",
                                       level.guards.size(), crowdGuards));
    if (level.guards.empty())
        problems.push_back(Field(source, "guards") + ": no guards, so the level can never be won");
    for (size_t i = 0; i < level.walls.size(); ++i) {
        const WallData& w = level.walls[i];
        const std::string where = Field(source, fmt::format("walls[{}]", i));
        if (w.size.y < settings.agentMaxClimb)
            problems.push_back(where +
                               fmt::format(".size[1]: {:g} high is lower than the agent's climb ({:g}), "
                                           "so it would block sight but not walking",
                                           w.size.y, settings.agentMaxClimb));
        const float bottom = w.center.y - w.size.y * 0.5f, top = w.center.y + w.size.y * 0.5f;
        // The height condition keeps a wall that was just reported as too low from being reported
        // twice. A wall 2 high centred at 1 spans 0 to 2 and stands on the ground; centred at 1.5
        // it starts at 0.5 and is reported. Reaching below the ground is allowed.
        if (w.size.y >= settings.agentMaxClimb && (bottom > 0.f || top < settings.agentMaxClimb))
            problems.push_back(where +
                               fmt::format(".center[1]: the wall spans y {:g} to {:g}; it must stand on "
                                           "the ground (y 0) and rise above the climb",
                                           bottom, top));
    }
    const Vector2 half = level.groundSize * 0.5f;
    for (size_t i = 0; i < level.props.size(); ++i) {
        const WallData box = PropBox(level.props[i]);
        // The footprint's corners, turned as the prop is.
        const float c = std::cos(box.yaw * kDegToRad), s = std::sin(box.yaw * kDegToRad);
        // Collected over the four corners so that a prop is reported once, however many of them
        // are off.
        bool off = false;
        for (float sx : {-0.5f, 0.5f})
            for (float sz : {-0.5f, 0.5f}) {
                const Vector2 local{sx * box.size.x, sz * box.size.z};
                // The reverse of ToWall, from the prop's frame to the world. A desk of 2 x 1
                // turned by 90 has its local corner (1, 0.5) at (0.5, -1) from the centre, so its
                // long side runs along z.
                const Vector2 corner{box.center.x + local.x * c + local.y * s,
                                     box.center.z - local.x * s + local.y * c};
                // The small tolerance lets a prop stand flush with the edge in spite of rounding
                // in the sine and cosine.
                off |= std::abs(corner.x) > half.x + 1e-4f || std::abs(corner.y) > half.y + 1e-4f;
            }
        if (off)
            problems.push_back(Field(source, fmt::format("props[{}].position", i)) +
                               fmt::format(": the {} at ({:g}, {:g}) reaches off the ground ({:g} x {:g})",
                                           level.props[i].kind, box.center.x, box.center.z,
                                           level.groundSize.x, level.groundSize.y));
    }
    const std::vector<WallData> obstacles = Obstacles(level);
    const float radius = settings.agentRadius;
    if (std::string p = StandingProblem(level, obstacles, level.playerStart, radius); !p.empty())
        problems.push_back(Field(source, "player.position") + ": the player's start " + p);
    for (size_t i = 0; i < level.guards.size(); ++i) {
        const GuardData& g = level.guards[i];
        if (std::string p = StandingProblem(level, obstacles, g.position, radius); !p.empty())
            problems.push_back(Field(source, Guard(i) + ".position") + ": the guard " + p);
        // Tests the guard's starting place and facing only, with the level's own tuning for that
        // guard; where he later walks or turns plays no part.
        if (InCone(obstacles, g, Flat(level.playerStart), kConeRadiusMargin, kConeAngleMargin))
            problems.push_back(
                Field(source, "player.position") +
                fmt::format(": the player starts in the cone of guards[{}] (or within {:g} m and {:g} "
                            "degrees of it)",
                            i, kConeRadiusMargin, kConeAngleMargin));
    }
    return problems;
}

// The player's start comes first because the guards are judged by whether a path from it reaches
// them. A guard gets at most one message, as each failed step moves on to the next guard.
std::vector<std::string> LevelDataCheck::CheckOnMesh(const LevelData& level, const NavMesh& mesh,
                                                     const std::string& source) {
    std::vector<std::string> problems;
    const float reach = mesh.settings().agentRadius + kStandTolerance;
    auto onMesh = [&](Vector3 p, Vector3* out) {
        // Finding some point on the mesh is not enough: it must also lie within reach on the
        // ground plan. The point found goes to out, and the path tests use it in place of the
        // level's position.
        return mesh.SamplePosition(p, reach, 1u, out) && glm::distance(Flat(*out), Flat(p)) <= reach;
    };
    Vector3 start{0.f};
    if (!onMesh(level.playerStart, &start)) {
        problems.push_back(Field(source, "player.position") +
                           ": the player's start is not on the walkable ground");
        // Without a start on the mesh there is nothing to path from, and the guards would only
        // repeat the same fault.
        return problems;
    }
    std::vector<Vector3> corners;
    for (size_t i = 0; i < level.guards.size(); ++i) {
        const GuardData& g = level.guards[i];
        const std::string where = Field(source, Guard(i) + ".position");
        Vector3 at{0.f};
        if (!onMesh(g.position, &at)) {
            problems.push_back(where + ": the guard is not on the walkable ground");
            continue;
        }
        // The path's last corner must come within 0.5 of the guard, so a path that stops short of
        // him counts as not reaching him.
        if (!mesh.FindPath(start, at, corners) || corners.empty() ||
            glm::distance(corners.back(), at) > 0.5f) {
            problems.push_back(where + ": the guard cannot be reached from the player's start");
            continue;
        }
        // The patrol picks points within 10 m; at least one of a ring of them must be walkable to.
        bool patrol = false;
        // Sixteen directions 22.5 degrees apart make a full turn. Each is tried at 10, 5 and 2
        // from the guard, at most 48 candidates, and the search ends at the first that works.
        for (int k = 0; k < 16 && !patrol; ++k) {
            const float a = static_cast<float>(k) * 22.5f * kDegToRad;
            for (float r : {kPatrolRadius, kPatrolRadius * 0.5f, 2.f}) {
                Vector3 point{0.f};
                const Vector3 candidate = at + Vector3(std::sin(a), 0.f, std::cos(a)) * r;
                // The search radius is wide enough to come back to the guard's own spot when a
                // candidate is blocked, so a point less than 1 away does not count as somewhere to
                // walk.
                if (!mesh.SamplePosition(candidate, kPatrolRadius, 1u, &point) ||
                    glm::distance(point, at) < 1.f)
                    continue;
                if (mesh.FindPath(at, point, corners) && !corners.empty() &&
                    glm::distance(corners.back(), point) < 0.5f) {
                    // The break leaves only the loop over distances; the flag ends the loop over
                    // directions.
                    patrol = true;
                    break;
                }
            }
        }
        if (!patrol)
            problems.push_back(where + ": the guard has no patrol point it can walk to");
    }
    return problems;
}

std::vector<std::string> LevelDataCheck::CheckFraming(const LevelData& level, const NavMesh& mesh,
                                                      const std::string& source) {
    std::vector<std::string> problems;
    // The view's width follows from its height and the aspect; x is compared with the width and z
    // with the height.
    const Vector2 view{kViewHalfHeight * 2.f * kViewAspect, kViewHalfHeight * 2.f};
    if (level.groundSize.x > view.x + 0.01f || level.groundSize.y > view.y + 0.01f) {
        problems.push_back(
            Field(source, "ground.size") +
            fmt::format(": {:g} x {:g} does not fit the portrait view at the normal framing ({:g} x {:g})",
                        level.groundSize.x, level.groundSize.y, view.x, view.y));
        // The HUD tests below assume that the ground fits the view, so they are left out when it
        // does not.
        return problems;
    }
    // The view is centred on the origin with its top edge at z kViewHalfHeight, and the HUD covers
    // the topmost kHudDepth of it. Anything reaching above this z is hidden.
    const float hudLine = kViewHalfHeight - kHudDepth;
    const float radius = mesh.settings().agentRadius;
    if (level.playerStart.z + radius > hudLine)
        problems.push_back(Field(source, "player.position") + ": the player starts under the HUD");
    for (size_t i = 0; i < level.guards.size(); ++i)
        if (level.guards[i].position.z + radius > hudLine)
            problems.push_back(Field(source, Guard(i) + ".position") + ": the guard stands under the HUD");
    // Ground under the HUD that a guard can walk onto would hide him there.
    const float top = level.groundSize.y * 0.5f;
    if (top > hudLine) {
        // Samples along the middle of the covered strip with half its depth as the search radius.
        // With the line at 12 and the ground ending at 15, that is z 13.5 with a radius of 1.5.
        const float z = (hudLine + top) * 0.5f;
        for (float x = -level.groundSize.x * 0.5f + radius; x < level.groundSize.x * 0.5f; x += 1.f) {
            Vector3 found{0.f};
            // The second condition asks whether a body standing at the point found would really
            // reach past the line.
            if (mesh.SamplePosition({x, 0.f, z}, (top - hudLine) * 0.5f, 1u, &found) &&
                found.z + radius > hudLine) {
                problems.push_back(
                    Field(source, "walls") +
                    fmt::format(": the ground under the HUD (z above {:g}) is walkable at x {:g}; wall "
                                "it off",
                                hudLine, std::round(found.x)));
                // One walkable spot is enough to report; further steps along x would mostly repeat
                // it.
                break;
            }
        }
    }
    return problems;
}

// Takes the levels in the order given and walks them in runs of the same place, each run being a
// chapter. The loop has no step of its own: a level without a place moves i on by one, a run moves
// it to its end.
std::vector<std::string> LevelDataCheck::CheckChapters(const std::vector<LevelData>& levels) {
    std::vector<std::string> problems;
    std::vector<std::string> left;
    for (size_t i = 0; i < levels.size();) {
        const std::string& place = levels[i].place;
        const std::string& first = levels[i].source;
        if (place.empty()) {
            problems.push_back(Field(first, "place") + ": missing; every shipped level names its place");
            ++i;
            continue;
        }
        // For the places A, A, B, A the last run is reported. A level without a place also breaks
        // a run, so A, none, A is reported as well.
        if (std::find(left.begin(), left.end(), place) != left.end())
            problems.push_back(Field(first, "place") +
                               fmt::format(": \"{}\" comes back after other places; a chapter's levels "
                                           "follow each other",
                                           place));
        // One past the run's last level. The level at i always matches its own place, so end is at
        // least i + 1, the loop moves on and levels[end - 1] exists.
        size_t end = i;
        while (end < levels.size() && levels[end].place == place)
            ++end;
        const size_t count = end - i;
        if (count < kChapterMin || count > kChapterMax)
            problems.push_back(Field(first, "place") +
                               fmt::format(": the chapter \"{}\" from {} to {} has {} levels, not {} or {}", place,
                                           first, levels[end - 1].source, count, kChapterMin, kChapterMax));
        left.push_back(place);
        i = end;
    }
    return problems;
}

std::vector<std::string> LevelDataCheck::Check(const LevelData& level, const std::string& source) {
    std::vector<std::string> problems = CheckLayout(level, source);
    // A layout that puts things in walls or off the ground says so once, without the mesh's echo.
    if (!problems.empty())
        return problems;
    // Must exist before the build starts: it gathers the lines logged meanwhile, and the last of
    // them is given as the reason when the build fails.
    LogCapture quiet;
    auto mesh = NavMesh::Build(Geometry(level), Settings());
    if (!mesh) {
        std::string why = quiet.lines().empty() ? "" : ": " + quiet.lines().back().second;
        problems.push_back(Field(source, "ground") + ": the navigation mesh does not build" + why);
        return problems;
    }
    return CheckOnMesh(level, *mesh, source);
}

} // namespace qs
