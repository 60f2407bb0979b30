#pragma once
// What every backend keeps per source, whatever it plays through: the id, volume, mute, loop flag
// and mixer routing, and the mixer level. A backend plays the sounds and is told, through the hooks
// below, when something it already plays must be heard differently.

#include "engine/audio/AudioBackend.h"

#include <map>
#include <string_view>

namespace qs {

class SourceBackend : public AudioBackend {
public:
    int CreateSource() override;
    void DestroySource(int source) override;
    bool HasSource(int source) const override;

    void SetLoop(int source, bool loop) override;
    void SetMute(int source, bool mute) override;
    void SetVolume(int source, float volume) override;
    void SetRoutedThroughMixer(int source, bool routed) override;
    void SetMixerVolumeDb(float db) override;
    float mixerVolumeDb() const override { return m_mixerDb; }

    // An unknown source reads as silent: not muted, not looping, volume 0, not routed.
    bool muted(int source) const;
    bool looping(int source) const;
    float volume(int source) const;
    bool routed(int source) const;

protected:
    struct SourceState {
        float volume = 1.f;
        bool muted = false;
        bool loop = false;
        bool routed = false;
    };

    // Logs "audio: OPERATION on unknown source N" when there is no such source.
    SourceState* FindSource(int source, std::string_view operation);
    const SourceState* FindSource(int source) const;
    // The source exists and the clip is not null; otherwise false with an error line.
    bool CanPlay(int source, const AudioClipPtr& clip, std::string_view operation);
    // A one-shot's volume scale within [0, 1]; one that is not a number is silent.
    static float ClampScale(float volumeScale);
    // The source's volume times scale, 0 when muted or unknown, times the mixer's when routed.
    float SourceGain(int source, float scale = 1.f) const;
    // Ids handed out so far run from 1 to this, less one.
    int nextSourceId() const { return m_nextId; }

    // Before the source is forgotten.
    virtual void OnDestroySource(int /*source*/) {}
    // After the source's volume, mute or routing changed.
    virtual void OnSourceGainChanged(int /*source*/) {}
    // After the mixer level changed.
    virtual void OnMixerLevelChanged() {}

private:
    std::map<int, SourceState> m_sources;
    int m_nextId = 1;
    float m_mixerDb = 0.f;
};

} // namespace qs
