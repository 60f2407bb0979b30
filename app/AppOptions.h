#pragma once
// The command line of the game.

#include <cstdint>
#include <string>

namespace qs {

struct AppOptions {
    bool headless = false;
    // Frames to run; 0 runs until the window closes (headless needs a count).
    int frames = 0;
    uint64_t seed = 1;
    std::string dataDir;
    // Build index of the first scene.
    int scene = 0;
    std::string trace;
    std::string script;
    bool fullscreen = false;
    // Window points; 0 fits the default 540 x 960 to the display (0 for one side follows the other).
    int width = 0;
    int height = 0;
    std::string screenshot;
    // Before this frame the window's GL context is destroyed and the renderer rebuilt in a new one
    // (--drop-gl-context-at, a debugging option); 0 never.
    int dropGlContextAtFrame = 0;
    // The headless screen in pixels (--screen); 0 takes a script's `screen` line, else 540 x 960.
    int screenWidth = 0;
    int screenHeight = 0;
    // Simulated insets of the screen's edges in its pixels (--safe-area): top, bottom, left, right.
    float safeArea[4] = {0.f, 0.f, 0.f, 0.f};
    // The display's density in dots per inch (--dpi); 0 asks the device.
    float dpi = 0.f;
    // A level file to play instead of the build list's first scene.
    std::string level;
    bool mute = false;
    // Where the remote settings come from (an http:// URL or a file); wins over the settings file.
    std::string remoteConfig;
    // The device clock's start, a local date-time (--now); empty keeps the system clock.
    std::string now;
    // The simulated ad networks: a settings file (docs/ads.md), and overrides for every unit.
    std::string adsSettings;
    float adsFill = -1.f;
    float adsLatency = -1.f;
    bool noAds = false;
    // Whether the device has what Firebase needs; without it no Firebase event is sent.
    bool firebase = true;
    // Forces what the device reports about its network; empty asks the device.
    std::string network;
    // Forces the RAM the device reports free, in MiB, with a heap that has room to spare (the ad
    // gate's memory figures); 0 asks the device.
    int deviceMemoryMiB = 0;
    // The input is being recorded for replays (--record): the remote settings are waited for, as
    // headless, and the trace gets a frame_state line a frame. A script with frame times (a
    // recording) does the same when it is played.
    bool recording = false;
};

} // namespace qs
