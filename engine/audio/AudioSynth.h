#pragma once
// Building blocks for synthesising the game's sounds in code: oscillators, noise, envelopes,
// pitch sweeps, filters and mixing into a float buffer at AudioClip::kSampleRate.

#include <cstdint>
#include <span>
#include <vector>

namespace qs::AudioSynth {

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

// What Mix does with the part of a sound that runs past the end of the buffer.
enum class Overflow {
    Grow, // the buffer is lengthened to hold it
    Wrap, // it continues from the start, so loops join without a click
    Cut,  // it is dropped
};

// Attack, decay and release in seconds; sustain is a level in [0, 1].
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 1.f;
    float release = 0.05f;

    bool operator==(const Envelope&) const = default;
};

struct Tone {
    Waveform waveform = Waveform::Sine;
    // Hz at the start of the note.
    float frequency = 440.f;
    // Hz the pitch sweeps to (exponentially) over sweepTime; 0 keeps the pitch.
    float endFrequency = 0.f;
    // Seconds; 0 sweeps over the held part of the note.
    float sweepTime = 0.f;
    // Seconds the note is held; the envelope's release follows.
    float duration = 0.2f;
    // Seconds from the start of the buffer.
    float start = 0.f;
    float volume = 0.5f;
    // Fraction of the cycle a square wave spends high.
    float pulseWidth = 0.5f;
    // Filters on the note alone; 0 switches them off.
    float lowPassHz = 0.f;
    float highPassHz = 0.f;
    Envelope envelope;
    std::uint32_t seed = 1;

    bool operator==(const Tone&) const = default;
};

int Samples(float seconds);
float Seconds(int samples);
// Equal-tempered pitch; 69 is A4 = 440 Hz.
float NoteHz(float midiNote);

// Envelope level at time t (seconds) for a note held for `held` seconds.
float EnvelopeAt(const Envelope& envelope, float t, float held);

// The tone on its own from time 0, held part plus release.
std::vector<float> Render(const Tone& tone);

// Adds `sound` times `gain` into `buffer` from `startSeconds` on.
void Mix(std::vector<float>& buffer, std::span<const float> sound, float startSeconds, float gain = 1.f,
         Overflow overflow = Overflow::Grow);
// Renders the tone and mixes it in at tone.start.
void AddTone(std::vector<float>& buffer, const Tone& tone, Overflow overflow = Overflow::Grow);

// Two-pole filters, 12 dB per octave past the cutoff.
void LowPass(std::span<float> samples, float cutoffHz);
void HighPass(std::span<float> samples, float cutoffHz);
// A low pass for a loop: the filter enters the start as it leaves the end, so the seam stays smooth.
void LowPassLoop(std::span<float> samples, float cutoffHz);

void Scale(std::span<float> samples, float gain);
// Scales so the loudest sample reaches `peak`; a silent buffer is left alone.
void Normalize(std::span<float> samples, float peak);
// Gentle tanh saturation that keeps every sample inside (-1, 1).
void SoftClip(std::span<float> samples, float drive = 1.f);

float Rms(std::span<const float> samples);
float Peak(std::span<const float> samples);

} // namespace qs::AudioSynth
