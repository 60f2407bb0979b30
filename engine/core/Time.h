#pragma once
// Game time, real time and the fixed step, as the running engine keeps them.

namespace qs {

struct TimeState {
    double time = 0;             // game clock, seconds
    double unscaledTime = 0;     // the game's real clock since start, seconds (stands while held)
    double fixedTime = 0;        // game clock at the last fixed step
    float deltaTime = 0;         // game delta of this frame
    float unscaledDeltaTime = 0; // real delta of this frame (clamped to 1/3 s)
    double deviceTime = 0;       // the device's real clock since start: runs on while the game is held
    float deviceDeltaTime = 0;   // real delta of this frame, held or not (clamped to 1/3 s)
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    long long frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    // Inside FixedUpdate and trigger callbacks this is the fixed step.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    // The fixed step's length in real time: fixedDeltaTime / timeScale.
    static float fixedUnscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static double realtimeSinceStartup();
    // The device's own time, which runs on while the game is held (Engine::SetHeld): what stands in
    // front of the game (a full-screen ad) and the device clock run on it. Game code wants the above.
    static double deviceTime();
    static float deviceDeltaTime();
    static float timeScale();
    // Limit: >= 0. 0 freezes game time; real time goes on.
    static void SetTimeScale(float scale);
    static long long frameCount();
};

} // namespace qs
