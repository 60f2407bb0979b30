#pragma once
// Turns the level's ground and boxes into Detour tiles through the Recast pipeline.

#include "engine/navigation/NavMesh.h"

#include <DetourNavMesh.h>

#include <string>
#include <vector>

namespace qs::nav {

struct TileData {
    // Allocated with dtAlloc; the caller hands it to dtNavMesh::addTile with DT_TILE_FREE_DATA or frees it.
    unsigned char* data = nullptr;
    int size = 0;
    int x = 0;
    int z = 0;
    int polygons = 0;
};

// The tiles that hold walkable ground (tiles with none are left out) and the grid they sit on.
struct TiledMesh {
    dtNavMeshParams params{};
    std::vector<TileData> tiles;

    // Frees the data of the tiles still held here.
    void Free();
};

// Fills `error` with the reason and returns no tiles when the build fails.
TiledMesh BuildTiles(const NavGeometry& geometry, const NavBuildSettings& settings, std::string& error);

// Empty when geometry and settings are usable, else the reason they are not.
std::string ValidateInput(const NavGeometry& geometry, const NavBuildSettings& settings);

} // namespace qs::nav
