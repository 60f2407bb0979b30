#include "content/sounds/NightPatrol.h"

#include "engine/audio/AudioSynth.h"

#include <array>
#include <future>
#include <utility>

namespace qs::NightPatrol {
namespace {

using namespace AudioSynth;

constexpr float kBeat = 60.f / kBeatsPerMinute;
constexpr float kBar = 4.f * kBeat;

// D minor sinking to B flat and G minor, with A major to lean back to the top of the loop.
constexpr std::array<std::array<int, 3>, kBars> kPads{{
    {50, 53, 57}, // Dm
    {50, 53, 57}, // Dm
    {46, 50, 53}, // Bb
    {46, 50, 53}, // Bb
    {43, 46, 50}, // Gm
    {43, 46, 50}, // Gm
    {45, 49, 52}, // A
    {45, 49, 52}, // A
}};

struct Bell {
    int bar;
    float beat;
    int midi;
};

// A few notes high above, far apart, as if from somewhere else in the building.
constexpr std::array<Bell, 7> kBells{{
    {0, 2.f, 74},
    {1, 1.5f, 77},
    {2, 2.f, 76},
    {3, 3.f, 70},
    {4, 2.f, 74},
    {5, 1.5f, 70},
    {6, 2.f, 73},
}};

// The pad and the drone are the heaviest part, so they render on a worker into a buffer of their own.
std::vector<float> RenderBed() {
    std::vector<float> bed(static_cast<std::size_t>(Samples(kLengthSeconds)), 0.f);
    for (int bar = 0; bar < kBars; bar += 2) {
        for (int note : kPads[bar]) {
            for (float detune : {1.003f, 1.f / 1.003f}) {
                Mix(bed,
                    Render(Tone{.waveform = Waveform::Saw,
                                .frequency = NoteHz(static_cast<float>(note)) * detune,
                                .duration = 2.f * kBar - 0.6f,
                                .volume = 0.05f,
                                .envelope = {1.2f, 0.5f, 0.8f, 1.4f}}),
                    static_cast<float>(bar) * kBar, 1.f, Overflow::Wrap);
            }
        }
    }
    LowPassLoop(bed, 650.f);
    // The drone holds the key under every chord, the same note all through the loop.
    Tone drone{.waveform = Waveform::Triangle,
               .frequency = NoteHz(38.f),
               .duration = kBar - 0.4f,
               .volume = 0.16f,
               .envelope = {0.4f, 0.2f, 0.9f, 0.6f}};
    std::vector<float> held = Render(drone);
    for (int bar = 0; bar < kBars; ++bar)
        Mix(bed, held, static_cast<float>(bar) * kBar, 1.f, Overflow::Wrap);
    return bed;
}

// A heartbeat: a low double thump at the head of every bar.
void AddHeartbeat(std::vector<float>& music) {
    std::vector<float> thump = Render(Tone{.waveform = Waveform::Sine,
                                           .frequency = 70.f,
                                           .endFrequency = 42.f,
                                           .sweepTime = 0.1f,
                                           .duration = 0.14f,
                                           .volume = 0.55f,
                                           .envelope = {0.004f, 0.16f, 0.f, 0.05f}});
    for (int bar = 0; bar < kBars; ++bar) {
        const float at = static_cast<float>(bar) * kBar;
        Mix(music, thump, at, 1.f, Overflow::Wrap);
        Mix(music, thump, at + 0.3f * kBeat, 0.6f, Overflow::Wrap);
    }
}

// A clock ticking the beats, the second of each pair a little lower: tick, tock.
void AddClock(std::vector<float>& music) {
    auto tick = [](float hz) {
        std::vector<float> out = Render(Tone{.waveform = Waveform::Noise,
                                             .duration = 0.006f,
                                             .volume = 0.16f,
                                             .highPassHz = 3500.f,
                                             .envelope = {0.0005f, 0.02f, 0.f, 0.01f},
                                             .seed = 41});
        AddTone(out, Tone{.frequency = hz,
                          .duration = 0.01f,
                          .volume = 0.06f,
                          .envelope = {0.0005f, 0.03f, 0.f, 0.015f}});
        return out;
    };
    const std::vector<float> tickSound = tick(2400.f);
    const std::vector<float> tockSound = tick(1800.f);
    for (int beat = 0; beat < kBars * 4; ++beat)
        Mix(music, beat % 2 == 0 ? tickSound : tockSound, static_cast<float>(beat) * kBeat, 1.f, Overflow::Wrap);
}

void AddBells(std::vector<float>& music) {
    for (const Bell& bell : kBells) {
        const float hz = NoteHz(static_cast<float>(bell.midi));
        const float at = static_cast<float>(bell.bar) * kBar + bell.beat * kBeat;
        // The echo answers a beat and a half later, softer, as from the far wall.
        for (auto [delay, gain] : {std::pair{0.f, 1.f}, std::pair{1.5f * kBeat, 0.35f}}) {
            std::vector<float> ring;
            AddTone(ring, Tone{.frequency = hz, .duration = 0.9f, .volume = 0.1f,
                               .envelope = {0.003f, 0.9f, 0.f, 0.3f}});
            // A slightly inharmonic partial makes it ring like metal rather than a beep.
            AddTone(ring, Tone{.frequency = hz * 2.76f, .duration = 0.3f, .volume = 0.03f,
                               .envelope = {0.002f, 0.3f, 0.f, 0.1f}});
            Mix(music, ring, at + delay, gain, Overflow::Wrap);
        }
    }
}

} // namespace

std::vector<float> Render() {
    std::future<std::vector<float>> bed = std::async(std::launch::async, RenderBed);
    std::vector<float> music(static_cast<std::size_t>(Samples(kLengthSeconds)), 0.f);
    AddHeartbeat(music);
    AddClock(music);
    AddBells(music);
    Mix(music, bed.get(), 0.f);
    Normalize(music, 0.8f);
    return music;
}

} // namespace qs::NightPatrol
