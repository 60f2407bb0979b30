#include "engine/navigation/internal/RecastBuild.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qs::nav {
namespace {

// Polygons of area 0 carry flag bit 0, so a query's include flags work as an area mask.
constexpr unsigned char kGroundArea = 0;
constexpr int kMaxVertsPerPoly = 6;
constexpr float kGroundSnap = 0.01f;
// Tile edge in world units.
constexpr float kTileSize = 3.6f;

// Keeps Recast's last error message so the build failure can say why.
class ErrorContext : public rcContext {
public:
    ErrorContext() : rcContext(true) { enableTimer(false); }
    const std::string& lastError() const { return m_lastError; }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR)
            m_lastError.assign(msg, static_cast<size_t>(len));
    }

private:
    std::string m_lastError;
};

struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T> using RecastPtr = std::unique_ptr<T, RecastDeleter>;

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

struct TriangleSoup {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;

    int AddVertex(glm::vec3 v) {
        verts.insert(verts.end(), {v.x, v.y, v.z});
        return static_cast<int>(verts.size() / 3) - 1;
    }
    // Recast treats a triangle as facing up when its corners run clockwise seen from above.
    void AddQuad(int a, int b, int c, int d, unsigned char area) {
        tris.insert(tris.end(), {a, b, c, a, c, d});
        areas.insert(areas.end(), {area, area});
    }
};

void AddGround(const NavGeometry& geometry, TriangleSoup& soup) {
    const glm::vec3 c = geometry.groundCenter;
    const glm::vec2 h = geometry.groundSize * 0.5f;
    const int a = soup.AddVertex({c.x - h.x, c.y, c.z - h.y});
    const int b = soup.AddVertex({c.x - h.x, c.y, c.z + h.y});
    const int d = soup.AddVertex({c.x + h.x, c.y, c.z + h.y});
    const int e = soup.AddVertex({c.x + h.x, c.y, c.z - h.y});
    soup.AddQuad(a, b, d, e, RC_NULL_AREA);
}

// Obstacle faces are never walkable, so crate and wall tops do not become unreachable islands.
void AddBox(const NavBox& box, TriangleSoup& soup) {
    const float yaw = glm::radians(box.yawDegrees);
    const float s = std::sin(yaw);
    const float co = std::cos(yaw);
    const glm::vec3 h = box.size * 0.5f;
    int v[8];
    for (int i = 0; i < 8; ++i) {
        const float lx = (i & 1) ? h.x : -h.x;
        const float ly = (i & 2) ? h.y : -h.y;
        const float lz = (i & 4) ? h.z : -h.z;
        v[i] = soup.AddVertex(box.center + glm::vec3(lx * co + lz * s, ly, lz * co - lx * s));
    }
    // Winding does not matter for unwalkable faces: they are rasterised as solid either way.
    soup.AddQuad(v[2], v[6], v[7], v[3], RC_NULL_AREA);
    soup.AddQuad(v[0], v[1], v[5], v[4], RC_NULL_AREA);
    soup.AddQuad(v[0], v[4], v[6], v[2], RC_NULL_AREA);
    soup.AddQuad(v[1], v[3], v[7], v[5], RC_NULL_AREA);
    soup.AddQuad(v[0], v[2], v[3], v[1], RC_NULL_AREA);
    soup.AddQuad(v[4], v[5], v[7], v[6], RC_NULL_AREA);
}

std::string Failed(const char* step, const ErrorContext& ctx) {
    if (ctx.lastError().empty())
        return fmt::format("{} failed", step);
    return fmt::format("{} failed: {}", step, ctx.lastError());
}

} // namespace

std::string ValidateInput(const NavGeometry& geometry, const NavBuildSettings& settings) {
    const glm::vec2 g = geometry.groundSize;
    if (!Finite(geometry.groundCenter) || !std::isfinite(g.x) || !std::isfinite(g.y))
        return "ground is not a finite number";
    if (g.x <= 0.f || g.y <= 0.f)
        return fmt::format("ground size must be positive (got {} x {})", g.x, g.y);
    for (size_t i = 0; i < geometry.obstacles.size(); ++i) {
        const NavBox& box = geometry.obstacles[i];
        if (!Finite(box.center) || !Finite(box.size) || !std::isfinite(box.yawDegrees))
            return fmt::format("obstacle {} is not a finite number", i);
        if (box.size.x < 0.f || box.size.y < 0.f || box.size.z < 0.f)
            return fmt::format("obstacle {} has a negative size", i);
    }
    const float values[] = {settings.cellSize,    settings.cellHeight,    settings.agentRadius,
                            settings.agentHeight, settings.agentMaxClimb, settings.agentMaxSlope};
    for (float value : values) {
        if (!std::isfinite(value) || value <= 0.f)
            return "build settings must be finite and positive";
    }
    // Recast's rasteriser needs a grid at least a few cells wide.
    if (g.x < settings.cellSize * 4.f || g.y < settings.cellSize * 4.f)
        return fmt::format("ground {} x {} is too small for cell size {}", g.x, g.y, settings.cellSize);
    const float cells = (g.x / settings.cellSize) * (g.y / settings.cellSize);
    if (cells > 4096.f * 4096.f)
        return fmt::format("cell size {} is too small for a {} x {} ground", settings.cellSize, g.x, g.y);
    return {};
}

namespace {

// The tile grid, so no polygon grows past a tile: path costs run between points on polygon edges, and
// small polygons keep those points close to the way a walker really goes.
struct Grid {
    rcConfig cfg{};
    int tilesX = 0;
    int tilesZ = 0;
    float origin[3] = {0.f, 0.f, 0.f};
};

Grid MakeGrid(const NavGeometry& geometry, const NavBuildSettings& settings) {
    Grid grid;
    rcConfig& cfg = grid.cfg;
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.detailSampleDist = cfg.cs * 6.f;
    cfg.detailSampleMaxError = cfg.ch;
    cfg.tileSize = std::max(1, static_cast<int>(std::lround(kTileSize / cfg.cs)));
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;

    // The ground alone bounds the level; boxes sticking out past it are clipped.
    const glm::vec3 c = geometry.groundCenter;
    const glm::vec2 h = geometry.groundSize * 0.5f;
    grid.origin[0] = c.x - h.x;
    // Recast rounds span tops up to whole cells; putting the ground just under a cell boundary keeps
    // the mesh surface on the ground instead of up to a cell above it.
    grid.origin[1] = c.y - (std::ceil(settings.agentMaxClimb / cfg.ch) + 1.f) * cfg.ch + kGroundSnap * cfg.ch;
    grid.origin[2] = c.z - h.y;
    cfg.bmin[1] = grid.origin[1];
    cfg.bmax[1] = c.y + settings.agentHeight * 2.f + cfg.ch;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    grid.tilesX = std::max(1, static_cast<int>(std::ceil(geometry.groundSize.x / tileWorld)));
    grid.tilesZ = std::max(1, static_cast<int>(std::ceil(geometry.groundSize.y / tileWorld)));
    return grid;
}

// Obstacle footprints are taken off the walkable ground whatever their height: a wall lower than the
// agent's climb would otherwise be stepped onto and walked over.
void MarkObstacles(const NavGeometry& geometry, const NavBuildSettings& settings, rcContext& ctx,
                   rcCompactHeightfield& chf) {
    for (const NavBox& box : geometry.obstacles) {
        const float yaw = glm::radians(box.yawDegrees);
        const float s = std::sin(yaw);
        const float co = std::cos(yaw);
        const glm::vec3 h = box.size * 0.5f;
        if (h.x <= 0.f || h.z <= 0.f)
            continue;
        const float corners[4][2] = {{-h.x, -h.z}, {-h.x, h.z}, {h.x, h.z}, {h.x, -h.z}};
        float verts[12];
        for (int i = 0; i < 4; ++i) {
            const float lx = corners[i][0];
            const float lz = corners[i][1];
            verts[i * 3 + 0] = box.center.x + lx * co + lz * s;
            verts[i * 3 + 1] = box.center.y;
            verts[i * 3 + 2] = box.center.z + lz * co - lx * s;
        }
        // Ground that the box stands on or stands in, and its top: anything from a climb below its
        // bottom to a climb above its top.
        const float bottom = box.center.y - h.y - settings.agentMaxClimb - chf.ch;
        const float top = box.center.y + h.y + settings.agentMaxClimb + chf.ch;
        rcMarkConvexPolyArea(&ctx, verts, 4, bottom, top, RC_NULL_AREA, chf);
    }
}

TileData BuildOneTile(const NavGeometry& geometry, const NavBuildSettings& settings, const TriangleSoup& soup,
                      const Grid& grid, int tx, int tz, std::string& error) {
    rcConfig cfg = grid.cfg;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = grid.origin[0] + tx * tileWorld - border;
    cfg.bmin[2] = grid.origin[2] + tz * tileWorld - border;
    cfg.bmax[0] = grid.origin[0] + (tx + 1) * tileWorld + border;
    cfg.bmax[2] = grid.origin[2] + (tz + 1) * tileWorld + border;
    const int vertCount = static_cast<int>(soup.verts.size() / 3);
    const int triCount = static_cast<int>(soup.tris.size() / 3);

    ErrorContext ctx;
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = Failed("heightfield", ctx);
        return {};
    }
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), vertCount, soup.tris.data(), soup.areas.data(),
                              triCount, *solid, cfg.walkableClimb)) {
        error = Failed("rasterising", ctx);
        return {};
    }
    // No ledge filter: the floor is flat, and it would treat the level's edge as a drop and take
    // an extra cell off the border. No low-obstacle filter either: every obstacle blocks walking.
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        error = Failed("compact heightfield", ctx);
        return {};
    }
    solid.reset();
    MarkObstacles(geometry, settings, ctx, *chf);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        error = Failed("eroding by agent radius", ctx);
        return {};
    }
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = Failed("regions", ctx);
        return {};
    }
    RecastPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = Failed("contours", ctx);
        return {};
    }
    if (cset->nconts == 0)
        return {};
    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        error = Failed("polygon mesh", ctx);
        return {};
    }
    if (pmesh->npolys == 0)
        return {};
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        error = Failed("detail mesh", ctx);
        return {};
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->areas[i] = kGroundArea;
        pmesh->flags[i] = static_cast<unsigned short>(1u << kGroundArea);
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    TileData tile;
    tile.x = tx;
    tile.z = tz;
    tile.polygons = pmesh->npolys;
    if (!dtCreateNavMeshData(&params, &tile.data, &tile.size)) {
        error = fmt::format("detour data failed ({} vertices, {} polygons)", pmesh->nverts, pmesh->npolys);
        return {};
    }
    return tile;
}

} // namespace

TiledMesh BuildTiles(const NavGeometry& geometry, const NavBuildSettings& settings, std::string& error) {
    error = ValidateInput(geometry, settings);
    if (!error.empty())
        return {};

    TriangleSoup soup;
    AddGround(geometry, soup);
    for (const NavBox& box : geometry.obstacles)
        AddBox(box, soup);
    // Only the ground triangles can be walkable; the slope test keeps that honest if the ground tilts later.
    rcContext quiet(false);
    rcMarkWalkableTriangles(&quiet, settings.agentMaxSlope, soup.verts.data(),
                            static_cast<int>(soup.verts.size() / 3), soup.tris.data(), 2, soup.areas.data());

    const Grid grid = MakeGrid(geometry, settings);
    TiledMesh mesh;
    mesh.params.orig[0] = grid.origin[0];
    mesh.params.orig[1] = grid.origin[1];
    mesh.params.orig[2] = grid.origin[2];
    mesh.params.tileWidth = static_cast<float>(grid.cfg.tileSize) * grid.cfg.cs;
    mesh.params.tileHeight = mesh.params.tileWidth;
    mesh.params.maxTiles = grid.tilesX * grid.tilesZ;
    int mostPolygons = 1;
    for (int tz = 0; tz < grid.tilesZ; ++tz)
        for (int tx = 0; tx < grid.tilesX; ++tx) {
            TileData tile = BuildOneTile(geometry, settings, soup, grid, tx, tz, error);
            if (!error.empty()) {
                mesh.Free();
                return {};
            }
            if (tile.data) {
                mostPolygons = std::max(mostPolygons, tile.polygons);
                mesh.tiles.push_back(tile);
            }
        }
    if (mesh.tiles.empty()) {
        error = "nothing is walkable once obstacles and the agent radius are taken off";
        return {};
    }
    mesh.params.maxPolys = mostPolygons;
    // A polygon reference has 22 bits for the tile and the polygon within it.
    if (dtIlog2(dtNextPow2(static_cast<unsigned>(mesh.params.maxTiles))) +
            dtIlog2(dtNextPow2(static_cast<unsigned>(mostPolygons))) >
        22) {
        error = fmt::format("{} tiles of up to {} polygons are too many", mesh.params.maxTiles, mostPolygons);
        mesh.Free();
        return {};
    }
    return mesh;
}

void TiledMesh::Free() {
    for (TileData& tile : tiles)
        dtFree(tile.data);
    tiles.clear();
}

} // namespace qs::nav
