#pragma once
// The level's own music, apart from the menu's groove: a slow, dark D-minor bed of drone and pad,
// a heartbeat under it, a clock ticking the beats and a sparse bell, so a level feels watched and
// leaves room for the shots and takedowns. Every tail wraps round, so the track loops without a seam.

#include <vector>

namespace qs::NightPatrol {

inline constexpr float kBeatsPerMinute = 76.f;
inline constexpr int kBars = 8;
// Seconds: kBars bars of four beats.
inline constexpr float kLengthSeconds = kBars * 4 * 60.f / kBeatsPerMinute;

// Mono samples at AudioClip::kSampleRate, peaking below full scale.
std::vector<float> Render();

} // namespace qs::NightPatrol
