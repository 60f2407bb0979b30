/*
 * Synthesises sounds as float buffers. Render builds one tone in a fixed order: the oscillator or
 * noise fills the buffer, the envelope shapes it, then the optional low pass and high pass run
 * over it. Mix adds a finished buffer into a larger one, and AddTone joins the two steps. The
 * filters, Normalize and SoftClip change samples in place, so they can also be run over a whole
 * mix.
 */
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
// Four at a time on unaliased pointers lets the compiler use vector instructions.
void AddScaled(float* __restrict out, const float* __restrict in, std::size_t count, float gain) {
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        out[i] += in[i] * gain;
        out[i + 1] += in[i + 1] * gain;
        out[i + 2] += in[i + 2] * gain;
        out[i + 3] += in[i + 3] * gain;
    }
    for (; i < count; ++i) {
        out[i] += in[i] * gain;
    }
}

// sin(2 pi phase) for phase in [0, 1): a Bhaskara-style parabola with one refinement, within
// 0.1% of the true curve and several times cheaper than the library call.
float FastSine(float phase) {
    // Moves the second half cycle to negative x so one formula serves both signs. At phase 0.25, y
    // is 2 - 1 = 1 and the refinement adds nothing; at 0.125, y is 0.75 and is refined to about
    // 0.7078, against a true 0.7071.
    float x = phase < 0.5f ? phase : phase - 1.f; // [-0.5, 0.5)
    float y = 8.f * x - 16.f * x * std::abs(x);
    return 0.225f * (y * std::abs(y) - y) + y;
}

// Returns a correction for a jump at phase 0, non-zero only within one step of it: it climbs from
// 0 to 1 just before the wrap, then from -1 back to 0 after it. A saw subtracts it, so both sides
// of its jump meet at 0. With a step of 0 neither branch is taken, so nothing divides by zero.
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

} // namespace

int Samples(float seconds) {
    // Rounds to the nearest sample, so 0.05 s gives 2205; negative times give 0, which lets
    // callers cast the result to an unsigned size.
    return std::max(0, static_cast<int>(std::lround(seconds * kRate)));
}

float Seconds(int samples) {
    return samples / kRate;
}

float NoteHz(float midiNote) {
    // Twelve notes double the pitch: note 60 is nine below 69, giving 440 * 2^(-0.75), about 261.6
    // Hz.
    return 440.f * std::exp2((midiNote - 69.f) / 12.f);
}

float EnvelopeAt(const Envelope& envelope, float t, float held) {
    // The level while the note is still held. An attack or decay of 0 fails its comparison, so
    // neither division can be by zero.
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
    // The release falls from the level reached when the note ended, not from the sustain level.
    // With an attack of 0.01 s and a hold of 0.005 s it starts at 0.5, which avoids a jump.
    return heldLevel(held) * (1.f - released / envelope.release);
}

namespace {

// Fills `out` with the raw oscillator; `step` is the phase advance per sample, multiplied by
// `sweep` each sample until `sweepSamples` have passed.
template <class Wave>
void Oscillate(std::span<float> out, float step, float sweep, std::size_t sweepSamples, Wave wave) {
    if (sweepSamples == 0) {
        // A steady pitch takes its phase from the sample index, so samples do not wait on each other.
        double steady = std::min(step, 0.5f);
        // Half a cycle per sample is the highest pitch the sample rate can carry, so faster steps
        // are held there.
        auto dt = static_cast<float>(steady);
        for (std::size_t i = 0; i < out.size(); ++i) {
            // Counted in double because a float loses the fraction as cycles add up: after a
            // minute at 440 Hz the count is 26400, where neighbouring floats are about 0.002 of a
            // cycle apart.
            double cycles = steady * static_cast<double>(i);
            // The phase is never negative, so truncation is floor without a library call.
            out[i] =
                wave(static_cast<float>(cycles - static_cast<double>(static_cast<std::int64_t>(cycles))), dt);
        }
        return;
    }
    float phase = 0.f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float clamped = std::min(step, 0.5f);
        out[i] = wave(phase, clamped);
        phase += clamped;
        // The advance is at most 0.5, so one subtraction is enough to bring the phase back below
        // 1.
        if (phase >= 1.f) {
            phase -= 1.f;
        }
        // The step is multiplied exactly sweepSamples times if the buffer is long enough, then the
        // pitch stays where the sweep ended.
        if (i < sweepSamples) {
            step *= sweep;
        }
    }
}

// Multiplies `out` by a straight ramp from `from` to `to` over [begin, end).
void Ramp(std::span<float> out, std::size_t begin, std::size_t end, float from, float to) {
    end = std::min(end, out.size());
    // Also keeps the slope from dividing by zero and the unsigned difference from wrapping round.
    if (begin >= end) {
        return;
    }
    float slope = (to - from) / static_cast<float>(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
        // The last sample stops one slope short of `to`, so a following ramp can start at that
        // value without repeating it.
        out[i] *= from + slope * static_cast<float>(i - begin);
    }
}

// Applies the envelope as up to four straight ramps between sample positions, which saves
// evaluating EnvelopeAt for each sample. Each ramp is cut at the end of the hold, so a short note
// can skip the decay or sustain.
void ApplyEnvelope(std::span<float> out, const Envelope& envelope, float held, float volume) {
    std::size_t attackEnd = static_cast<std::size_t>(Samples(envelope.attack));
    std::size_t decayEnd = attackEnd + static_cast<std::size_t>(Samples(envelope.decay));
    std::size_t heldEnd = static_cast<std::size_t>(Samples(held));
    // Passing a hold longer than `held` makes EnvelopeAt return the held level at that moment,
    // before any release.
    float releaseFrom = EnvelopeAt(envelope, held, held + 1.f);
    // A note shorter than its attack only climbs part of the way: held for 0.005 s of a 0.01 s
    // attack, it ends at half the volume, where the release picks up. The small minimum guards
    // against an attack of 0.
    Ramp(out, 0, std::min(attackEnd, heldEnd), 0.f,
         volume * std::min(1.f, held / std::max(envelope.attack, 1e-6f)));
    if (heldEnd > attackEnd) {
        float decayTo =
            EnvelopeAt(envelope, Seconds(static_cast<int>(std::min(decayEnd, heldEnd))), held + 1.f);
        Ramp(out, attackEnd, std::min(decayEnd, heldEnd), volume, volume * decayTo);
    }
    if (heldEnd > decayEnd) {
        Ramp(out, decayEnd, heldEnd, volume * envelope.sustain, volume * envelope.sustain);
    }
    Ramp(out, heldEnd, out.size(), volume * releaseFrom, 0.f);
}

} // namespace

std::vector<float> Render(const Tone& tone) {
    float held = std::max(0.f, tone.duration);
    std::vector<float> out(static_cast<std::size_t>(Samples(held + std::max(0.f, tone.envelope.release))));
    float sweepTime = tone.sweepTime > 0.f ? tone.sweepTime : std::max(held, 1e-3f);
    // Both ends must be above zero, since the sweep is built from their ratio.
    bool sweeps = tone.endFrequency > 0.f && tone.frequency > 0.f;
    std::size_t sweepSamples = sweeps ? static_cast<std::size_t>(std::max(1, Samples(sweepTime))) : 0;
    // The per-sample factor is the sweepSamples-th root of the ratio. Going from 440 to 880 Hz
    // over 4410 samples multiplies the step by 2^(1/4410) each time, which doubles it by the end.
    float sweep = sweeps ? std::pow(tone.endFrequency / tone.frequency, 1.f / sweepSamples) : 1.f;
    float step = std::max(0.f, tone.frequency / kRate);
    switch (tone.waveform) {
    case Waveform::Sine:
        Oscillate(out, step, sweep, sweepSamples, [](float phase, float) { return FastSine(phase); });
        break;
    case Waveform::Square: {
        float width = std::clamp(tone.pulseWidth, 0.05f, 0.95f);
        Oscillate(out, step, sweep, sweepSamples, [width](float phase, float dt) {
            float value = phase < width ? 1.f : -1.f;
            // The falling edge sits at `width`, so the phase is shifted to put that edge at 0 and
            // wrapped into [0, 1) before its correction is taken off.
            float fall = phase - width;
            return value + PolyBlep(phase, dt) - PolyBlep(fall < 0.f ? fall + 1.f : fall, dt);
        });
        break;
    }
    case Waveform::Saw:
        Oscillate(out, step, sweep, sweepSamples,
                  [](float phase, float dt) { return 2.f * phase - 1.f - PolyBlep(phase, dt); });
        break;
    case Waveform::Triangle:
        Oscillate(out, step, sweep, sweepSamples,
                  [](float phase, float) { return phase < 0.5f ? 4.f * phase - 1.f : 3.f - 4.f * phase; });
        break;
    case Waveform::Noise: {
        // The shifts and XORs below turn a zero state into zero again, so a seed of 0 is replaced
        // by 1. The same seed gives the same noise.
        std::uint32_t noise = tone.seed != 0 ? tone.seed : 1u;
        for (float& sample : out) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            sample = static_cast<float>(noise) / 2147483648.f - 1.f;
        }
        break;
    }
    }
    ApplyEnvelope(out, tone.envelope, held, tone.volume);
    if (tone.lowPassHz > 0.f) {
        LowPass(out, tone.lowPassHz);
    }
    if (tone.highPassHz > 0.f) {
        HighPass(out, tone.highPassHz);
    }
    return out;
}

// `sound` must not point into `buffer`: growing may move the storage, and AddScaled assumes its
// two pointers do not overlap. With a buffer of 100 samples and 25 samples starting at 90, Grow
// lengthens it to 115, Wrap puts 10 at the end and 15 at the front, and Cut keeps only the first
// 10.
void Mix(std::vector<float>& buffer, std::span<const float> sound, float startSeconds, float gain,
         Overflow overflow) {
    std::size_t start = static_cast<std::size_t>(Samples(std::max(0.f, startSeconds)));
    if (overflow == Overflow::Grow && start + sound.size() > buffer.size()) {
        buffer.resize(start + sound.size(), 0.f);
    }
    // Must come before the modulo below, which would divide by zero.
    if (buffer.empty()) {
        return;
    }
    auto add = [&](std::size_t from, std::size_t count, std::size_t at) {
        AddScaled(buffer.data() + at, sound.data() + from, count, gain);
    };
    std::size_t done = 0;
    std::size_t at = start % buffer.size();
    // The modulo has already folded a late start back into the buffer, so Cut has to test the
    // original position.
    if (start >= buffer.size() && overflow == Overflow::Cut) {
        return;
    }
    while (done < sound.size()) {
        std::size_t count = std::min(sound.size() - done, buffer.size() - at);
        add(done, count, at);
        done += count;
        if (overflow == Overflow::Cut) {
            break;
        }
        at = 0;
    }
}

void AddTone(std::vector<float>& buffer, const Tone& tone, Overflow overflow) {
    Mix(buffer, Render(tone), tone.start, 1.f, overflow);
}

namespace {

// Keeps filter states out of denormal floats, which are very slow, as a note decays to silence.
constexpr float kAntiDenormal = 1e-20f;

float OnePoleAlpha(float cutoffHz) {
    // The cutoff is held to at least 1 Hz so alpha stays above 0 and the filter still lets signal
    // in. At 1000 Hz alpha is about 0.133.
    return 1.f - std::exp(-kTwoPi * std::max(cutoffHz, 1.f) / kRate);
}

struct TwoPole {
    float first = 0.f;
    float second = 0.f;
};

// Both poles run in one pass, each a single multiply-add on its own state, so the loop is not
// held up by a long chain of dependent operations.
TwoPole RunLowPass(std::span<float> samples, float alpha, TwoPole state) {
    float keep = 1.f - alpha;
    for (float& sample : samples) {
        state.first = state.first * keep + (alpha * sample + kAntiDenormal);
        state.second = state.second * keep + alpha * state.first;
        sample = state.second;
    }
    // The final state is returned so that LowPassLoop can start a second run from it.
    return state;
}

} // namespace

void LowPass(std::span<float> samples, float cutoffHz) {
    RunLowPass(samples, OnePoleAlpha(cutoffHz), TwoPole{});
}

void LowPassLoop(std::span<float> samples, float cutoffHz) {
    float alpha = OnePoleAlpha(cutoffHz);
    // Running over the tail first leaves the filter as it would be arriving from the loop's end.
    std::size_t warmUp = std::min<std::size_t>(samples.size(), 8192);
    // A copy, because RunLowPass writes in place and the end of the loop would otherwise be
    // filtered twice.
    std::vector<float> tail(samples.end() - static_cast<std::ptrdiff_t>(warmUp), samples.end());
    TwoPole state = RunLowPass(tail, alpha, TwoPole{});
    RunLowPass(samples, alpha, state);
}

void HighPass(std::span<float> samples, float cutoffHz) {
    float alpha = OnePoleAlpha(cutoffHz);
    float keep = 1.f - alpha;
    TwoPole low;
    for (float& sample : samples) {
        low.first = low.first * keep + (alpha * sample + kAntiDenormal);
        // Each stage subtracts its running low-pass average, leaving what changes faster than the
        // cutoff; the second stage does the same to the first one's output.
        float once = sample - low.first;
        low.second = low.second * keep + (alpha * once + kAntiDenormal);
        sample = once - low.second;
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
    // Dividing by this makes an input of 1 come out at 0.999 whatever the drive, which must not be
    // 0. Louder input would go past that: with a drive of 1, a sample of 2 gives about 1.27, so
    // the clamp below is needed.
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
