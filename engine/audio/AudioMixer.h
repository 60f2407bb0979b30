#pragma once
// The audio mixer with its exposed float parameters (decibels). "volume" drives the backend's mixer gain.

#include <map>
#include <memory>
#include <string>

namespace qs {

class AudioMixer {
public:
    // Returns false, with an error line, for a name that is not exposed or a value that is not a number.
    bool SetFloat(const std::string& name, float value);
    // Returns false, with an error line, for a name that is not exposed.
    bool GetFloat(const std::string& name, float& value) const;
    // Adds a parameter (or resets one) that SetFloat and GetFloat then accept.
    void ExposeParameter(const std::string& name, float value = 0.f);

private:
    std::map<std::string, float> m_params{{"volume", 0.f}};
};
using AudioMixerPtr = std::shared_ptr<AudioMixer>;

} // namespace qs
