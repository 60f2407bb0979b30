/*
 * Converts float samples to 16-bit PCM and measures the stored result. Samples are scaled by 32767
 * going in but divided by 32768 when measured, so a full-scale input of 1.0 reads back as about
 * 0.99997.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace qs {

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::span<const float> samples) {
    if (name.empty()) {
        Log::Error("audio: a clip needs a name");
        return nullptr;
    }
    if (samples.empty()) {
        Log::Error("audio: clip '{}' has no samples", name);
        return nullptr;
    }
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // NaN and infinities become silence, and the clamp keeps the scaled value within 16 bits,
        // so the narrowing cast below cannot change it.
        float value = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.f, 1.f) : 0.f;
        pcm[i] = static_cast<std::int16_t>(std::lround(value * 32767.f));
    }
    return std::make_shared<const AudioClip>(std::move(name), std::move(pcm));
}

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> pcm)
    : m_name(std::move(name)), m_pcm(std::move(pcm)) {}

float AudioClip::Rms() const {
    if (m_pcm.empty()) {
        return 0.f;
    }
    double sum = 0.0;
    for (std::int16_t sample : m_pcm) {
        double value = sample / 32768.0;
        sum += value * value;
    }
    return static_cast<float>(std::sqrt(sum / m_pcm.size()));
}

float AudioClip::Peak() const {
    int peak = 0;
    for (std::int16_t sample : m_pcm) {
        // Works in int because -32768 has a magnitude of 32768, one more than 16 bits can hold.
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak / 32768.f;
}

} // namespace qs
