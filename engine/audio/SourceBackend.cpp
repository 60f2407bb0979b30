/*
 * Keeps the table of audio sources and works out how loud a source should be, leaving the playing
 * to the derived backend. Setters that affect gain store the value first and then call a hook, so
 * the backend can ask SourceGain for the new level. Setters on an unknown id log an error and
 * change nothing, while the plain queries quietly return defaults.
 */
#include "engine/audio/SourceBackend.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace qs {

int SourceBackend::CreateSource() {
    // Ids only count up, so a destroyed source's id is not handed out again and a stale id fails
    // the lookup instead of reaching another source.
    int id = m_nextId++;
    m_sources[id] = SourceState{};
    return id;
}

void SourceBackend::DestroySource(int source) {
    if (!m_sources.contains(source)) {
        Log::Error("audio: DestroySource on unknown source {}", source);
        return;
    }
    // The hook runs before the erase, so a backend can still look up the source's state in it.
    OnDestroySource(source);
    m_sources.erase(source);
}

bool SourceBackend::HasSource(int source) const {
    return m_sources.contains(source);
}

// The pointer leads into a std::map, so it stays valid while other sources come and go, but not
// once this one is erased.
SourceBackend::SourceState* SourceBackend::FindSource(int source, std::string_view operation) {
    auto found = m_sources.find(source);
    if (found == m_sources.end()) {
        Log::Error("audio: {} on unknown source {}", operation, source);
        return nullptr;
    }
    return &found->second;
}

const SourceBackend::SourceState* SourceBackend::FindSource(int source) const {
    auto found = m_sources.find(source);
    return found == m_sources.end() ? nullptr : &found->second;
}

bool SourceBackend::CanPlay(int source, const AudioClipPtr& clip, std::string_view operation) {
    if (FindSource(source, operation) == nullptr) {
        return false;
    }
    if (!clip) {
        Log::Error("audio: {} without a clip on source {}", operation, source);
        return false;
    }
    return true;
}

float SourceBackend::ClampScale(float volumeScale) {
    // Infinity also becomes 0 here, not 1, because only finite values reach the clamp.
    return std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.f, 1.f) : 0.f;
}

float SourceBackend::SourceGain(int source, float scale) const {
    const SourceState* state = FindSource(source);
    if (state == nullptr) {
        return 0.f;
    }
    // Volume 0.5 with scale 0.5 gives 0.25 before the mixer. The scale is used as passed, without
    // a clamp.
    float gain = state->muted ? 0.f : state->volume * scale;
    if (state->routed) {
        gain *= DecibelsToGain(m_mixerDb);
    }
    return gain;
}

void SourceBackend::SetLoop(int source, bool loop) {
    if (SourceState* state = FindSource(source, "SetLoop")) {
        state->loop = loop;
    }
}

void SourceBackend::SetMute(int source, bool mute) {
    if (SourceState* state = FindSource(source, "SetMute")) {
        state->muted = mute;
        OnSourceGainChanged(source);
    }
}

void SourceBackend::SetVolume(int source, float volume) {
    if (!std::isfinite(volume)) {
        Log::Error("audio: SetVolume with a volume that is not a number on source {}", source);
        return;
    }
    if (SourceState* state = FindSource(source, "SetVolume")) {
        state->volume = std::clamp(volume, 0.f, 1.f);
        OnSourceGainChanged(source);
    }
}

void SourceBackend::SetRoutedThroughMixer(int source, bool routed) {
    if (SourceState* state = FindSource(source, "SetRoutedThroughMixer")) {
        state->routed = routed;
        OnSourceGainChanged(source);
    }
}

void SourceBackend::SetMixerVolumeDb(float db) {
    if (std::isnan(db)) {
        Log::Error("audio: SetMixerVolumeDb with a level that is not a number");
        return;
    }
    // Infinities pass the check above and end up at one of the two limits.
    m_mixerDb = std::clamp(db, kSilentDb, kMaxMixerDb);
    OnMixerLevelChanged();
}

bool SourceBackend::muted(int source) const {
    const SourceState* state = FindSource(source);
    return state != nullptr && state->muted;
}

bool SourceBackend::looping(int source) const {
    const SourceState* state = FindSource(source);
    return state != nullptr && state->loop;
}

float SourceBackend::volume(int source) const {
    const SourceState* state = FindSource(source);
    return state != nullptr ? state->volume : 0.f;
}

bool SourceBackend::routed(int source) const {
    const SourceState* state = FindSource(source);
    return state != nullptr && state->routed;
}

} // namespace qs
