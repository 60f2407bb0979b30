#pragma once
// A player made of code. Before every frame it looks at what a player sees on the screen (where the
// player, the guards and the walls are, which way each guard faces and how far its cone reaches,
// the kill counter) and works the same pointer a player uses: press, hold and release at screen
// points. It creeps up on guards from behind their cones, waits while a cone sweeps past, and
// strikes back at a guard that has seen it and comes close.

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace qs {

class Engine;
class NavMesh;

struct BotResult {
    bool won = false;
    // Game seconds from the level's first frame to the last kill (or the death, or the time-out).
    float seconds = 0.f;
    int health = 0;
    int shotsTaken = 0;
    bool timedOut = false;
};

class Bot {
public:
    // Game seconds a level may take before the bot gives up.
    static constexpr float kTimeLimit = 150.f;

    // Looks and acts once, before the engine's frame.
    void BeforeFrame(Engine& engine);
    bool finished() const { return m_finished; }
    const BotResult& result() const { return m_result; }

private:
    struct Guard {
        Vector2 position{0.f};
        Vector2 forward{0.f, 1.f};
        float radius = 0.f;
        float halfAngle = 0.f;
        Vector3 world{0.f};
    };
    struct Wall {
        Vector2 center{0.f};
        Vector2 half{0.f};
        float yaw = 0.f;
    };

    bool Look(Engine& engine);
    void Act(Engine& engine);
    // How far p lies outside every cone (negative inside one), the margins added to each cone.
    float Clearance(Vector2 p, float radiusMargin, float angleMargin, int ignore = -1) const;
    bool Blocked(Vector2 a, Vector2 b) const;
    bool PathIsSafe(const std::vector<Vector3>& corners, float lookAhead) const;
    bool Sees(const Guard& g, Vector2 p, float radiusMargin, float angleMargin) const;
    // Every guard, the best first pick first.
    std::vector<int> Targets() const;
    void PressAt(Vector3 world);
    void Release();
    void Flee(Engine& engine);
    // After a kill every guard runs at the player: the bot slips out of sight until it calms down.
    bool Hide();
    // The spot within reach that the fewest guards see and the furthest from them; false if none.
    bool HidingSpot(Vector3& spot) const;

    std::vector<Guard> m_guards;
    std::vector<Wall> m_walls;
    bool m_wallsRead = false;
    Vector2 m_player{0.f};
    Vector3 m_playerWorld{0.f};
    const NavMesh* m_mesh = nullptr;
    int m_target = -1;
    float m_waited = 0.f;
    float m_time = 0.f;
    int m_lastHealth = 100;
    int m_lastAlive = -1;
    float m_hideFor = 0.f;
    Vector3 m_hideSpot{0.f};
    bool m_hasHideSpot = false;
    bool m_started = false;
    bool m_finished = false;
    bool m_pressed = false;
    BotResult m_result;
};

} // namespace qs
