#pragma once
// The audio mixer with its exposed float parameters (decibels). "volume" drives the backend's mixer gain.

#include <map>
#include <memory>
#include <string>

namespace qs {

class AudioMixer {
public:
    bool SetFloat(const std::string& name, float value);
    bool GetFloat(const std::string& name, float& value) const;

private:
    std::map<std::string, float> m_params{{"volume", 0.f}};
};
using AudioMixerPtr = std::shared_ptr<AudioMixer>;

} // namespace qs
