#pragma once
// What a phone does to an app whose screen something else covers: its activity is paused until
// it comes back to the front. Here that is a hold on the engine (Engine::SetHeld: game time,
// routines, delayed calls and the game's input stand still, only what stands in front runs) and
// the audio's own pause, so music and effects go on from where they stopped. Whatever covers the
// game raises its reason and lowers it when it goes; the game goes on once no reason is left.
// Per engine.

namespace qs {

enum class HoldReason : unsigned {
    // A full-screen ad on screen (the ad networks' stand-ins raise it).
    FullScreenAd = 1u << 0,
    // The app is in the background (AppLifecycle raises it).
    Background = 1u << 1,
    // The player's own pause panel: Back still reaches the game, which closes the panel.
    PauseMenu = 1u << 2,
};

class AppHold {
public:
    static void Raise(HoldReason reason);
    static void Lower(HoldReason reason);
    static bool held();
    static bool heldFor(HoldReason reason);
    // Held, and for nothing but this reason.
    static bool heldOnlyFor(HoldReason reason);
    // Pauses the audio while the game is held or the window has lost focus, and resumes it when
    // neither holds; the window calls it when its focus changes.
    static void SyncAudio();
};

} // namespace qs
