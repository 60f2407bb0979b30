#include "engine/audio/AudioSynth.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qs::AudioSynth {
namespace {

constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

// Smooths the jump of a saw or square edge so high notes do not alias into hiss.
float PolyBlep(float phase, float step) {
    if (phase < step) {
        float t = phase / step;
        return t + t - t * t - 1.f;
    }
    if (phase > 1.f - step) {
        float t = (phase - 1.f) / step;
        return t * t + t + t + 1.f;
    }
    return 0.f;
}

float Wrap01(float phase) { return phase - std::floor(phase); }

} // namespace

int Samples(float seconds) { return std::max(0, static_cast<int>(std::lround(seconds * kRate))); }

float Seconds(int samples) { return samples / kRate; }

float NoteHz(float midiNote) { return 440.f * std::exp2((midiNote - 69.f) / 12.f); }

float EnvelopeAt(const Envelope& envelope, float t, float held) {
    auto heldLevel = [&](float time) {
        if (time < envelope.attack) {
            return time / envelope.attack;
        }
        time -= envelope.attack;
        if (time < envelope.decay) {
            return 1.f + (envelope.sustain - 1.f) * (time / envelope.decay);
        }
        return envelope.sustain;
    };
    if (t < 0.f) {
        return 0.f;
    }
    if (t < held) {
        return heldLevel(t);
    }
    float released = t - held;
    if (released >= envelope.release) {
        return 0.f;
    }
    return heldLevel(held) * (1.f - released / envelope.release);
}

std::vector<float> Render(const Tone& tone) {
    float held = std::max(0.f, tone.duration);
    std::vector<float> out(static_cast<std::size_t>(Samples(held + std::max(0.f, tone.envelope.release))));
    float sweepTime = tone.sweepTime > 0.f ? tone.sweepTime : std::max(held, 1e-3f);
    bool sweeps = tone.endFrequency > 0.f && tone.frequency > 0.f;
    float sweepRatio = sweeps ? std::log2(tone.endFrequency / tone.frequency) : 0.f;
    std::uint32_t noise = tone.seed != 0 ? tone.seed : 1u;
    float phase = 0.f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float frequency = tone.frequency;
        if (sweeps) {
            frequency *= std::exp2(sweepRatio * std::min(t / sweepTime, 1.f));
        }
        float step = std::clamp(frequency / kRate, 0.f, 0.5f);
        float value = 0.f;
        switch (tone.waveform) {
        case Waveform::Sine:
            value = std::sin(kTwoPi * phase);
            break;
        case Waveform::Square: {
            float width = std::clamp(tone.pulseWidth, 0.05f, 0.95f);
            value = phase < width ? 1.f : -1.f;
            value += PolyBlep(phase, step);
            value -= PolyBlep(Wrap01(phase - width + 1.f), step);
            break;
        }
        case Waveform::Saw:
            value = 2.f * phase - 1.f - PolyBlep(phase, step);
            break;
        case Waveform::Triangle:
            value = phase < 0.5f ? 4.f * phase - 1.f : 3.f - 4.f * phase;
            break;
        case Waveform::Noise:
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            value = static_cast<float>(noise) / 2147483648.f - 1.f;
            break;
        }
        phase = Wrap01(phase + step);
        out[i] = value * tone.volume * EnvelopeAt(tone.envelope, t, held);
    }
    if (tone.lowPassHz > 0.f) {
        LowPass(out, tone.lowPassHz);
        LowPass(out, tone.lowPassHz);
    }
    if (tone.highPassHz > 0.f) {
        HighPass(out, tone.highPassHz);
        HighPass(out, tone.highPassHz);
    }
    return out;
}

void Mix(std::vector<float>& buffer, std::span<const float> sound, float startSeconds, float gain,
         Overflow overflow) {
    std::size_t start = static_cast<std::size_t>(Samples(std::max(0.f, startSeconds)));
    if (overflow == Overflow::Grow && start + sound.size() > buffer.size()) {
        buffer.resize(start + sound.size(), 0.f);
    }
    if (buffer.empty()) {
        return;
    }
    for (std::size_t i = 0; i < sound.size(); ++i) {
        std::size_t at = start + i;
        if (at >= buffer.size()) {
            if (overflow == Overflow::Cut) {
                break;
            }
            at %= buffer.size();
        }
        buffer[at] += sound[i] * gain;
    }
}

void AddTone(std::vector<float>& buffer, const Tone& tone, Overflow overflow) {
    Mix(buffer, Render(tone), tone.start, 1.f, overflow);
}

void LowPass(std::span<float> samples, float cutoffHz) {
    float alpha = 1.f - std::exp(-kTwoPi * std::max(cutoffHz, 1.f) / kRate);
    float state = 0.f;
    for (float& sample : samples) {
        state += alpha * (sample - state);
        sample = state;
    }
}

void HighPass(std::span<float> samples, float cutoffHz) {
    float alpha = 1.f - std::exp(-kTwoPi * std::max(cutoffHz, 1.f) / kRate);
    float low = 0.f;
    for (float& sample : samples) {
        low += alpha * (sample - low);
        sample -= low;
    }
}

void Scale(std::span<float> samples, float gain) {
    for (float& sample : samples) {
        sample *= gain;
    }
}

void Normalize(std::span<float> samples, float peak) {
    float loudest = Peak(samples);
    if (loudest > 0.f) {
        Scale(samples, peak / loudest);
    }
}

void SoftClip(std::span<float> samples, float drive) {
    float norm = std::tanh(drive);
    for (float& sample : samples) {
        sample = std::tanh(sample * drive) / norm * 0.999f;
        sample = std::clamp(sample, -0.999f, 0.999f);
    }
}

float Rms(std::span<const float> samples) {
    if (samples.empty()) {
        return 0.f;
    }
    double sum = 0.0;
    for (float sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    return static_cast<float>(std::sqrt(sum / samples.size()));
}

float Peak(std::span<const float> samples) {
    float peak = 0.f;
    for (float sample : samples) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

} // namespace qs::AudioSynth
