#pragma once
// The soundness checks a level must pass before it is played: its navigation mesh builds, the
// player and every guard stand on walkable ground inside no wall, every guard can be reached and
// can walk its patrol, the player starts outside every cone, walls block walking as well as sight,
// props stand on the ground, and the level fits the crowd and the mesh builder. Used at scene load and by the level checker.

#include "content/LevelData.h"
#include "engine/navigation/NavMesh.h"

#include <string>
#include <vector>

namespace qs {

class LevelDataCheck {
public:
    // Metres the player's start must keep clear of every cone, beyond its radius...
    static constexpr float kConeRadiusMargin = 1.5f;
    // ...and degrees beyond its half opening.
    static constexpr float kConeAngleMargin = 10.f;
    // How far from a standing point the walkable mesh may begin (the agent's radius erodes it).
    static constexpr float kStandTolerance = 0.2f;

    // The level camera's normal framing: half the visible height, and the view's width over its
    // height on a 9:16 portrait screen whose bottom tenth is the strip below the level view.
    static constexpr float kViewHalfHeight = 15.f;
    static constexpr float kViewAspect = 540.f / 864.f;
    // The levels of one chapter, all in one place.
    static constexpr size_t kChapterMin = 5;
    static constexpr size_t kChapterMax = 6;
    // World units at the top of the view that the kill counter and the wallet cover.
    static constexpr float kHudDepth = 3.4f;

    // What blocks walking and sight: the walls, then the props as the boxes they stand in.
    static std::vector<WallData> Obstacles(const LevelData& level);
    // The navigation geometry the level scene builds its mesh from.
    static NavGeometry Geometry(const LevelData& level);
    static NavBuildSettings Settings();

    // The checks that need no mesh. Each problem is "<source>.<field path>: <what is wrong>".
    static std::vector<std::string> CheckLayout(const LevelData& level, const std::string& sourceName);
    // The checks on the built mesh.
    static std::vector<std::string> CheckOnMesh(const LevelData& level, const NavMesh& mesh,
                                                const std::string& sourceName);
    // How the level shows at the normal framing: the whole ground in view, and the player, the
    // guards and any ground they could walk on kept out from under the HUD.
    static std::vector<std::string> CheckFraming(const LevelData& level, const NavMesh& mesh,
                                                 const std::string& sourceName);
    // How the shipped levels fall into chapters: each names its place, and the levels of one place
    // follow each other, five or six of them, never coming back to a place left behind.
    static std::vector<std::string> CheckChapters(const std::vector<LevelData>& levels);
    // Everything: the layout, then the mesh build (its failure is a problem), then the mesh checks.
    static std::vector<std::string> Check(const LevelData& level, const std::string& sourceName);
};

} // namespace qs
