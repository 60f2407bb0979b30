#pragma once
// The app's life behind other apps: a phone sends it to the background (another app in front, the
// screen off) and may kill it there without a word; a desktop minimises or hides its window. In
// the background the game is held (AppHold: game time, routines, delayed calls, input and audio
// stand still), the store's write-ahead log is written into the store file, and whoever listens
// (the ad networks' pause hooks) is told; coming back undoes the hold and tells them again.
// The window's events and the script player's commands call it. Per engine.

#include "engine/core/EngineEvent.h"

namespace qs {

class AppLifecycle {
public:
    // Tells the listeners, holds the game and checkpoints the store. Nothing when already there.
    static void EnterBackground();
    // Lowers the hold, then tells the listeners; whatever else holds the game (a full-screen ad)
    // still does. Nothing when not in the background.
    static void EnterForeground();
    static bool inBackground();

    // Heard with true on the way to the background and false on the way back.
    static inline EngineEvent<bool> OnPause;
};

} // namespace qs
