#pragma once
// A named piece of sound: mono 16-bit PCM at 44100 Hz, shared by every source that plays it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qs {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    // Converts float samples in [-1, 1] (values outside are clamped). Returns nullptr, with an
    // error line, when the name or the samples are empty.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::span<const float> samples);

    AudioClip(std::string name, std::vector<std::int16_t> pcm);

    const std::string& name() const { return m_name; }
    const std::vector<std::int16_t>& pcm() const { return m_pcm; }
    int sampleCount() const { return static_cast<int>(m_pcm.size()); }
    // Seconds.
    float length() const { return static_cast<float>(m_pcm.size()) / kSampleRate; }

    // Root mean square and peak of the samples, in [0, 1] of full scale.
    float Rms() const;
    float Peak() const;

private:
    std::string m_name;
    std::vector<std::int16_t> m_pcm;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace qs
