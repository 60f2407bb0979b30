/*
 * Renders the looping background track into one buffer of samples. Render mixes drums, bass, pluck
 * and melody into it in turn while a second thread renders the pad, then adds the pad and
 * normalises the sum. Notes are placed by bar and step on a sixteenth-note grid, and whatever runs
 * past the end of the buffer wraps to its start. Bass and melody take turns with a scratch bus for
 * their filtered voices, and each must leave it zeroed.
 */
#include "content/sounds/StealthGroove.h"

#include "engine/audio/AudioSynth.h"

#include <algorithm>
#include <array>
#include <future>
#include <utility>

namespace qs::StealthGroove {
namespace {

using namespace AudioSynth;

// A sixteenth note: 60 / 96 / 4 = 0.15625 s, so a 16-step bar lasts 2.5 s and eight bars fill the
// 20 s track.
constexpr float kStep = 60.f / kBeatsPerMinute / 4.f;
constexpr int kStepsPerBar = 16;

// Notes are MIDI numbers. AddPluck picks pad notes by index 0 to 2, so reordering a chord's pad
// changes the arpeggio but not the pad itself.
struct Chord {
    int bassNote;
    std::array<int, 3> pad;
};

// A minor with a borrowed E major at the end to pull back to the top of the loop.
constexpr std::array<Chord, kBars> kChords{{
    {45, {57, 60, 64}}, // Am
    {45, {57, 60, 64}}, // Am
    {41, {53, 57, 60}}, // F
    {43, {55, 59, 62}}, // G
    {45, {57, 60, 64}}, // Am
    {38, {57, 62, 65}}, // Dm
    {41, {53, 57, 60}}, // F
    {40, {52, 56, 59}}, // E
}};

// Bars and steps count from 0: {4, 6, 2, 74} starts on step 4 * 16 + 6 = 70, at 10.9375 s. Each
// entry is placed by its own bar and step, so the table need not be in time order.
struct Note {
    int bar;
    int step;
    int steps;
    int midi;
};

// The melody enters in the second half, once the groove has settled.
constexpr std::array<Note, 18> kMelody{{
    {4, 0, 6, 76},
    {4, 6, 2, 74},
    {4, 8, 4, 72},
    {4, 12, 4, 76},
    {5, 0, 6, 77},
    {5, 6, 2, 76},
    {5, 8, 8, 74},
    {6, 0, 4, 72},
    {6, 4, 4, 69},
    {6, 8, 2, 72},
    {6, 10, 2, 74},
    {6, 12, 4, 76},
    {7, 0, 6, 71},
    {7, 6, 2, 68},
    {7, 8, 6, 64},
    {3, 12, 2, 64},
    {3, 14, 2, 67},
    {7, 14, 2, 64},
}};

struct BassHit {
    int step;
    int interval;
    int steps;
};

// Intervals are semitones above the chord's bass note: 0 the root, 7 the fifth, 12 the octave. No
// hit lasts longer than the gap to the next, so no two are held at once.
constexpr std::array<BassHit, 6> kBassPattern{
    {{0, 0, 3}, {3, 0, 1}, {6, 12, 2}, {8, 0, 2}, {10, 7, 2}, {14, 12, 2}}};

// Accepts steps beyond 15, which run on into later bars; the echoes in AddMelody rely on it.
float At(int bar, int step) {
    return static_cast<float>(bar * kStepsPerBar + step) * kStep;
}

// Notes repeat bar after bar, so each distinct one is rendered once and mixed wherever it sounds.
class NoteCache {
public:
    void Add(std::vector<float>& bus, Tone tone, float gain = 1.f) {
        // The start is cleared before the lookup so that the same note in another bar matches the
        // cached one. Gain is not part of the key, so echoes share a rendering too. The pad places
        // 8 * 3 * 2 = 48 tones this way but renders only 20.
        float start = tone.start;
        tone.start = 0.f;
        auto found = std::ranges::find_if(m_notes, [&](const auto& note) { return note.first == tone; });
        if (found == m_notes.end()) {
            m_notes.emplace_back(tone, AudioSynth::Render(tone));
            // emplace_back may reallocate and leave found dangling, so it is taken anew.
            found = m_notes.end() - 1;
        }
        Mix(bus, found->second, start, gain, Overflow::Wrap);
    }

private:
    std::vector<std::pair<Tone, std::vector<float>>> m_notes;
};

// Voices that share a filter are summed on one bus and filtered once, which keeps start-up fast;
// the bus is cleared for the next instrument so no fresh track-length buffer is touched.
void MixFiltered(std::vector<float>& music, std::vector<float>& bus, float lowPassHz) {
    // The filter must run before the bus joins music, or it would dull the parts already there.
    // Without the final fill, the bass would be mixed in a second time along with the melody.
    LowPassLoop(bus, lowPassHz);
    Mix(music, bus, 0.f);
    std::ranges::fill(bus, 0.f);
}

std::vector<float> Kick() {
    Tone body{.waveform = Waveform::Sine,
              .frequency = 120.f,
              .endFrequency = 45.f,
              .sweepTime = 0.12f,
              .duration = 0.22f,
              .volume = 0.9f,
              .envelope = {0.001f, 0.22f, 0.f, 0.02f}};
    std::vector<float> kick = AudioSynth::Render(body);
    AddTone(kick, Tone{.waveform = Waveform::Noise,
                       .duration = 0.012f,
                       .volume = 0.12f,
                       .lowPassHz = 2500.f,
                       .envelope = {0.001f, 0.011f, 0.f, 0.005f},
                       .seed = 7});
    return kick;
}

std::vector<float> Rim() {
    std::vector<float> rim = AudioSynth::Render(Tone{.waveform = Waveform::Noise,
                                                     .duration = 0.03f,
                                                     .volume = 0.3f,
                                                     .lowPassHz = 6000.f,
                                                     .highPassHz = 1200.f,
                                                     .envelope = {0.001f, 0.12f, 0.f, 0.04f},
                                                     .seed = 11});
    AddTone(rim, Tone{.waveform = Waveform::Triangle,
                      .frequency = 190.f,
                      .endFrequency = 160.f,
                      .duration = 0.05f,
                      .volume = 0.18f,
                      .envelope = {0.001f, 0.06f, 0.f, 0.02f}});
    return rim;
}

std::vector<float> Hat() {
    return AudioSynth::Render(Tone{.waveform = Waveform::Noise,
                                   .duration = 0.01f,
                                   .volume = 0.2f,
                                   .highPassHz = 7000.f,
                                   .envelope = {0.001f, 0.04f, 0.f, 0.02f},
                                   .seed = 23});
}

void AddDrums(std::vector<float>& music) {
    std::vector<float> kick = Kick();
    std::vector<float> rim = Rim();
    std::vector<float> hat = Hat();
    for (int bar = 0; bar < kBars; ++bar) {
        Mix(music, kick, At(bar, 0), 1.f, Overflow::Wrap);
        Mix(music, kick, At(bar, 10), 0.85f, Overflow::Wrap);
        if (bar % 2 == 1) {
            Mix(music, kick, At(bar, 7), 0.5f, Overflow::Wrap);
        }
        Mix(music, rim, At(bar, 4), 0.8f, Overflow::Wrap);
        Mix(music, rim, At(bar, 12), 1.f, Overflow::Wrap);
        for (int step = 0; step < kStepsPerBar; step += 2) {
            // Off-beat hats, on steps 2, 6, 10 and 14, get full gain; those on the beat get half.
            float accent = step % 4 == 2 ? 1.f : 0.5f;
            Mix(music, hat, At(bar, step), accent, Overflow::Wrap);
        }
        Mix(music, hat, At(bar, 15), 0.35f, Overflow::Wrap);
    }
}

void AddBass(std::vector<float>& music, std::vector<float>& bus, NoteCache& notes) {
    for (int bar = 0; bar < kBars; ++bar) {
        for (const BassHit& hit : kBassPattern) {
            float hz = NoteHz(static_cast<float>(kChords[bar].bassNote + hit.interval));
            // The 0.03 s cut separates neighbouring notes; a one-step hit is held for 0.12625 s.
            // Only the saw goes through the filtered bus, while the sine at the same pitch goes
            // straight to music.
            float held = hit.steps * kStep - 0.03f;
            Envelope envelope{0.004f, 0.12f, 0.6f, 0.06f};
            notes.Add(bus, Tone{.waveform = Waveform::Saw,
                                .frequency = hz,
                                .duration = held,
                                .start = At(bar, hit.step),
                                .volume = 0.32f,
                                .envelope = envelope});
            notes.Add(music, Tone{.waveform = Waveform::Sine,
                                  .frequency = hz,
                                  .duration = held,
                                  .start = At(bar, hit.step),
                                  .volume = 0.22f,
                                  .envelope = envelope});
        }
    }
    MixFiltered(music, bus, 420.f);
}

// The pad is the heaviest part, so it renders into a buffer of its own on a worker thread.
std::vector<float> RenderPad() {
    // Each note becomes two saws, one slightly sharp and one slightly flat: 220 Hz gives about
    // 220.9 and 219.1 Hz, which drift against each other and thicken the sound.
    constexpr float kDetune = 1.004f;
    // Must be as long as the buffer in Render, because notes wrap at the end of the buffer they
    // are mixed into.
    std::vector<float> pad(static_cast<std::size_t>(Samples(kLengthSeconds)), 0.f);
    // A cache of its own, because NoteCache has no lock and this runs alongside Render.
    NoteCache notes;
    for (int bar = 0; bar < kBars; ++bar) {
        for (int note : kChords[bar].pad) {
            float hz = NoteHz(static_cast<float>(note));
            for (float detune : {kDetune, 1.f / kDetune}) {
                notes.Add(pad, Tone{.waveform = Waveform::Saw,
                                    .frequency = hz * detune,
                                    .duration = 16 * kStep - 0.2f,
                                    .start = At(bar, 0),
                                    .volume = 0.045f,
                                    .envelope = {0.5f, 0.4f, 0.75f, 0.8f}});
            }
        }
    }
    LowPassLoop(pad, 900.f);
    return pad;
}

void AddPluck(std::vector<float>& music, NoteCache& notes) {
    constexpr std::array<std::array<int, 2>, 5> kArpeggio{{{0, 0}, {3, 2}, {6, 1}, {10, 2}, {12, 1}}};
    for (int bar = 0; bar < kBars; ++bar) {
        // Drops back from bar 4, where the main melody plays. Volume is part of the cached tone,
        // so the quieter notes are rendered separately.
        float volume = bar < 4 ? 0.11f : 0.06f;
        for (const auto& [step, index] : kArpeggio) {
            float hz = NoteHz(static_cast<float>(kChords[bar].pad[index] + 12));
            notes.Add(music, Tone{.waveform = Waveform::Triangle,
                                  .frequency = hz,
                                  .duration = 0.05f,
                                  .start = At(bar, step),
                                  .volume = volume,
                                  .lowPassHz = 3000.f,
                                  .envelope = {0.002f, 0.3f, 0.f, 0.25f}});
        }
    }
}

void AddMelody(std::vector<float>& music, std::vector<float>& bus, NoteCache& notes) {
    struct Echo {
        int steps;
        float gain;
    };
    // A dotted echo gives the sparse line some room.
    constexpr std::array<Echo, 3> kEchoes{{{0, 1.f}, {3, 0.3f}, {6, 0.12f}}};
    for (const Note& note : kMelody) {
        float hz = NoteHz(static_cast<float>(note.midi));
        Tone reed{.waveform = Waveform::Square,
                  .frequency = hz,
                  .duration = note.steps * kStep - 0.04f,
                  .volume = 0.09f,
                  .pulseWidth = 0.3f,
                  .envelope = {0.02f, 0.2f, 0.6f, 0.15f}};
        Tone flute = reed;
        flute.waveform = Waveform::Sine;
        flute.volume = 0.07f;
        for (const Echo& echo : kEchoes) {
            // The last melody note's second echo falls on step 14 + 6 = 20 of bar 7, at 20.625 s,
            // and so wraps to 0.625 s into the loop.
            float start = At(note.bar, note.step + echo.steps);
            reed.start = start;
            flute.start = start;
            notes.Add(bus, reed, echo.gain);
            notes.Add(music, flute, echo.gain);
        }
    }
    MixFiltered(music, bus, 1800.f);
}

} // namespace

std::vector<float> Render() {
    std::future<std::vector<float>> pad = std::async(std::launch::async, RenderPad);
    std::vector<float> music(static_cast<std::size_t>(Samples(kLengthSeconds)), 0.f);
    std::vector<float> bus(music.size(), 0.f);
    NoteCache notes;
    AddDrums(music);
    AddBass(music, bus, notes);
    AddPluck(music, notes);
    AddMelody(music, bus, notes);
    // Waits for the pad thread. Normalize has to follow, so that the peak is set on the complete
    // sum.
    Mix(music, pad.get(), 0.f);
    Normalize(music, 0.8f);
    return music;
}

} // namespace qs::StealthGroove
