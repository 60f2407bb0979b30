#pragma once
// Turns the level's ground and boxes into Detour tile data through the Recast pipeline.

#include "engine/navigation/NavMesh.h"

#include <string>

namespace qs::nav {

struct TileData {
    // Allocated with dtAlloc; the caller hands it to dtNavMesh::init with DT_TILE_FREE_DATA or frees it.
    unsigned char* data = nullptr;
    int size = 0;
};

// Fills `error` with the reason and returns an empty tile when the build fails.
TileData BuildTile(const NavGeometry& geometry, const NavBuildSettings& settings, std::string& error);

// Empty when geometry and settings are usable, else the reason they are not.
std::string ValidateInput(const NavGeometry& geometry, const NavBuildSettings& settings);

} // namespace qs::nav
