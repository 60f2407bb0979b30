#pragma once
// The background music: a tense minor-key groove of bass, soft drums, pad and a sparse melody
// whose every tail wraps round, so the track loops without a seam.

#include <vector>

namespace qs::StealthGroove {

inline constexpr float kBeatsPerMinute = 96.f;
inline constexpr int kBars = 8;
// Seconds: kBars bars of four beats.
inline constexpr float kLengthSeconds = kBars * 4 * 60.f / kBeatsPerMinute;

// Mono samples at AudioClip::kSampleRate, peaking below full scale.
std::vector<float> Render();

} // namespace qs::StealthGroove
