#pragma once
// Builds where a level happens: the ground with its collider, the walls and props that block
// walking and sight, and what is only drawn around them (the walls' sides and contact shadows, the
// props' details, the arena's kerb and the backdrop beyond it), in the level's place.

#include "content/LevelData.h"
#include "content/PlaceLook.h"

namespace qs {

class Engine;

// Returns the place it built, whose backdrop colour the camera clears to.
const PlaceLook& BuildPlace(Engine& engine, const LevelData& level);

} // namespace qs
