#pragma once
// The scene's sound front: an effects source for one-shots and a music source for
// the background track and the end jingle, the two on/off toggles and button clicks.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineRef.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

#include <string>
#include <vector>

namespace qs {

struct SoundList {
    std::string CallingName;
    AudioClipPtr Clip;
    float VolumeMultiplier = 1.f;
};

struct MusicList {
    AudioClipPtr Clip;
    bool playAutomatic = false;
};

struct ButtonAddListeners {
    std::string Name;
    std::vector<Ref<Button>> buttons;
};

class SoundManager : public Behaviour<SoundManager> {
    QS_COMPONENT(SoundManager)
public:
    SoundManager() { RegisterInvoke("CheckAndPlayMusic", &SoundManager::CheckAndPlayMusic); }

    static inline EngineRef<SoundManager> instance;

    Ref<AudioSource> VFX;
    Ref<AudioSource> Music;
    int currentMusic = 0;
    Ref<Toggle> MusicToggle;
    bool WillLoop = false;
    std::vector<MusicList> Musics;
    AudioClipPtr VictorySound;
    AudioClipPtr FailedSound;
    Ref<Toggle> VFXToggle;
    std::vector<SoundList> VFXs;
    AudioMixerPtr audioMixer;
    std::vector<ButtonAddListeners> buttonAddListeners;
    // Heard just before each effect plays on the effects source (the music's mix listens).
    Event<const AudioClipPtr&> onEffect;

    void PlaySound(const AudioClipPtr& audioClip, float VolumeMultiplier = 1.f);
    void PlaySound(const std::string& name);
    void GameEnd(bool IsWon);

protected:
    void Awake() override;
    void Start() override;

private:
    void SetVFXVolume(bool mute);
    void SetMusicVolume(bool mute);
    void CheckAndPlayMusic();
    void SetMixerVolume(float db);
    // The trace's "sound" line for a clip just played on source ("VFX" or "Music").
    static void EmitSound(const AudioClip& clip, const char* source);

    // A list without any automatic track is reported once, not on every run.
    bool m_reportedNoAutomatic = false;
    bool m_reportedNoMixer = false;
};

} // namespace qs
