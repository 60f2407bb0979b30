/*
 * Plays effects through one source and music through another, both made in Start; before that,
 * effect requests are dropped. Start begins the music, hooks the buttons and then applies the
 * stored switches to the toggles, the mutes and the mixer. CheckAndPlayMusic keeps the music going
 * by scheduling its own next run, with currentMusic as the position carried between runs. The
 * effects switch works on both the source's mute and the mixer level, the music switch on its
 * source's mute alone.
 */
#include "game/shell/SoundManager.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "game/progress/SoundManagerPrefs.h"

#include <algorithm>

namespace qs {

namespace {
constexpr float kMixerOnDb = 0.f;
// A gain of 10^(-80/20) = 0.0001, in practice silence.
constexpr float kMixerOffDb = -80.f;
constexpr float kSkipDelay = 0.1f;
} // namespace

void SoundManager::Awake() {
    if (instance && instance.get() != this) {
        Engine::current().Destroy(gameObject());
        return;
    }
    instance = Ref<SoundManager>(this);
}

void SoundManager::Start() {
    VFX = &gameObject().AddComponent<AudioSource>();
    Music = &gameObject().AddComponent<AudioSource>();
    for (AudioSource* source : {VFX.get(), Music.get()}) {
        source->playOnAwake = false;
        // Repeating is left to CheckAndPlayMusic's own schedule, not to the source.
        source->SetLoop(false);
        source->reverbZoneMix = 0.f;
    }

    CheckAndPlayMusic();

    Ref<SoundManager> self(this);
    for (const ButtonAddListeners& entry : buttonAddListeners) {
        for (const Ref<Button>& button : entry.buttons) {
            if (!button)
                continue;
            // The button may outlive this manager, so the listener holds a Ref and a late click
            // does nothing. The name is copied because entry is only a reference into the list.
            button->onClick.AddListener([self, name = entry.Name] {
                if (self)
                    self->PlaySound(name);
            });
        }
    }

    // The toggles are set before their listeners exist, so showing the stored state stores nothing.
    const bool effectsOn = SoundManagerPrefs::GetVFXMute();
    const bool musicOn = SoundManagerPrefs::GetMusicMute();
    if (VFXToggle)
        VFXToggle->SetIsOnWithoutNotify(effectsOn);
    if (MusicToggle)
        MusicToggle->SetIsOnWithoutNotify(musicOn);
    // The getters return true for audible, so the mutes take the opposite: a stored 1 gives
    // effectsOn false, a muted source and -80 dB.
    VFX->SetMute(!effectsOn);
    Music->SetMute(!musicOn);
    SetMixerVolume(effectsOn ? kMixerOnDb : kMixerOffDb);

    if (MusicToggle)
        MusicToggle->onValueChanged.AddListener([self](bool on) {
            if (self)
                self->SetMusicVolume(on);
        });
    if (VFXToggle)
        VFXToggle->onValueChanged.AddListener([self](bool on) {
            if (self)
                self->SetVFXVolume(on);
        });
}

// A negative frame count leaves output_frame out, so a reader of the trace cannot count on that
// field.
void SoundManager::EmitSound(const AudioClip& clip, const char* source) {
    nlohmann::json fields{{"clip", clip.name()}, {"source", source}};
    // Where in the device's output the sound begins, so what was heard can be matched to what was
    // played without trusting the output to keep real time.
    if (const std::int64_t frames = AudioSource::backend().outputFrames(); frames >= 0)
        fields["output_frame"] = frames;
    Trace::Emit("sound", std::move(fields));
}

void SoundManager::PlaySound(const AudioClipPtr& audioClip, float VolumeMultiplier) {
    if (!audioClip) {
        Log::Error("sound: PlaySound without a clip");
        return;
    }
    // Sounds asked for before the set-up made the sources have nowhere to play.
    if (!VFX)
        return;
    // Has to stay ahead of PlayOneShot, because MusicMix listens here to lower the music first.
    onEffect.Invoke(audioClip);
    VFX->PlayOneShot(audioClip, VolumeMultiplier);
    if (Trace::enabled())
        EmitSound(*audioClip, "VFX");
}

// The first entry with the name wins, and an unknown name is silently ignored.
void SoundManager::PlaySound(const std::string& name) {
    auto found =
        std::find_if(VFXs.begin(), VFXs.end(), [&](const SoundList& s) { return s.CallingName == name; });
    if (found != VFXs.end())
        PlaySound(found->Clip, found->VolumeMultiplier);
}

// The jingle takes over the music source, so the music mute still applies to it. The mixer drop is
// not stored: the player's switch keeps its value, and the next Start sets the level from it
// again.
void SoundManager::GameEnd(bool IsWon) {
    if (Music) {
        Music->clip = IsWon ? VictorySound : FailedSound;
        Music->SetLoop(false);
        Music->Play();
        if (Trace::enabled() && Music->clip)
            EmitSound(*Music->clip, "Music");
    }
    SetMixerVolume(kMixerOffDb);
}

// Despite its name, the argument is true for audible, as the toggle passes it: true stores 0,
// unmutes the source and sets 0 dB.
void SoundManager::SetVFXVolume(bool mute) {
    const bool off = !mute;
    SoundManagerPrefs::SetVFXMute(off);
    if (VFX)
        VFX->SetMute(off);
    SetMixerVolume(off ? kMixerOffDb : kMixerOnDb);
}

void SoundManager::SetMusicVolume(bool mute) {
    const bool off = !mute;
    SoundManagerPrefs::SetMusicMute(off);
    if (Music)
        Music->SetMute(off);
}

void SoundManager::CheckAndPlayMusic() {
    if (!WillLoop || !Music)
        return;
    const int count = static_cast<int>(Musics.size());
    // Skipping entries can leave the index one past the end: 3 with three tracks starts again at
    // 0. An empty list also gives 0 and returns at the next check without a log.
    if (currentMusic > count - 1 || currentMusic < 0)
        currentMusic = 0;
    // Without any automatic track every run would schedule one more run per entry, without end.
    if (std::none_of(Musics.begin(), Musics.end(), [](const MusicList& m) { return m.playAutomatic; })) {
        if (count > 0 && !m_reportedNoAutomatic) {
            m_reportedNoAutomatic = true;
            Log::Error("sound: no music track is marked to play automatically");
        }
        return;
    }
    while (currentMusic >= 0 && currentMusic < count) {
        const MusicList& entry = Musics[currentMusic];
        if (entry.playAutomatic) {
            // A length of 0 would schedule each next run with no delay, so such a track is logged
            // and not started.
            if (!entry.Clip || entry.Clip->length() <= 0.f) {
                Log::Error("sound: music track {} has no sound to play", currentMusic);
                return;
            }
            Music->clip = entry.Clip;
            Music->Play();
            // The index stays where it is, so the next run starts the same track again once it has
            // played through. The method is given by name as text, so a rename must change these
            // strings too.
            Invoke("CheckAndPlayMusic", entry.Clip->length());
            return;
        }
        Invoke("CheckAndPlayMusic", kSkipDelay);
        ++currentMusic;
    }
}

void SoundManager::SetMixerVolume(float db) {
    if (!audioMixer) {
        // Both the effects switch and the game's end come through here, so the missing mixer is
        // logged once per manager.
        if (!m_reportedNoMixer) {
            m_reportedNoMixer = true;
            Log::Error("sound: the sound manager has no audio mixer");
        }
        return;
    }
    audioMixer->SetFloat("volume", db);
}

} // namespace qs
