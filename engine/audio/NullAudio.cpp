/*
 * Works out what would be heard by arithmetic: starting a sound stamps it with the clock, and it
 * counts as playing while the clock is less than the clip's length past that stamp. Play and
 * PlayOneShot share the clock, the per-source playback map and the record of plays; Update moves
 * the clock and lets finished clips go. HandOver replays the surviving state into another backend.
 */
#include "engine/audio/NullAudio.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace qs {

const NullAudio::Playback* NullAudio::Find(int source) const {
    auto found = m_playing.find(source);
    return found == m_playing.end() ? nullptr : &found->second;
}

bool NullAudio::PlayOneShot(int source, const AudioClipPtr& clip, float volumeScale) {
    if (!CanPlay(source, clip, "PlayOneShot")) {
        return false;
    }
    float scale = ClampScale(volumeScale);
    Playback* state = &m_playing[source];
    // Update prunes too, but SetTime can move the clock without it, so finished shots are also
    // dropped here before the list grows.
    std::erase_if(state->oneShots, [&](const OneShot& shot) { return !OneShotPlaying(shot); });
    state->oneShots.push_back(OneShot{clip, m_time, scale});
    Record(source, clip, PlayKind::OneShot, scale);
    return true;
}

void NullAudio::Record(int source, const AudioClipPtr& clip, PlayKind kind, float volumeScale) {
    if (m_plays.capacity() < kMaxPlays)
        m_plays.reserve(kMaxPlays);
    // With 1024 records held, the first 512 go and this play becomes the 513th, so the shift is
    // not paid on each call.
    if (m_plays.size() == kMaxPlays)
        m_plays.erase(m_plays.begin(), m_plays.begin() + kMaxPlays / 2);
    m_plays.emplace_back();
    PlayRecord& play = m_plays.back();
    play.source = source;
    play.clip = clip->name();
    play.kind = kind;
    play.volumeScale = volumeScale;
    play.time = m_time;
}

bool NullAudio::Play(int source, const AudioClipPtr& clip) {
    if (!CanPlay(source, clip, "Play")) {
        return false;
    }
    Playback& state = m_playing[source];
    state.mainClip = clip;
    state.mainStart = m_time;
    // Fixed for this playback: a later change of the loop setting counts from the next Play on.
    state.mainLoops = looping(source);
    Record(source, clip, PlayKind::Main, 1.f);
    return true;
}

void NullAudio::Stop(int source) {
    if (FindSource(source, "Stop") != nullptr) {
        m_playing.erase(source);
    }
}

bool NullAudio::MainPlaying(const Playback& state) const {
    if (!state.mainClip) {
        return false;
    }
    // A 1.5 s clip started at 2.0 is playing at 3.4 and over at exactly 3.5; a looping one has no
    // end of its own.
    return state.mainLoops || m_time - state.mainStart < state.mainClip->length();
}

bool NullAudio::OneShotPlaying(const OneShot& shot) const {
    return m_time - shot.start < shot.clip->length();
}

bool NullAudio::IsPlaying(int source) const {
    const Playback* state = Find(source);
    if (state == nullptr) {
        return false;
    }
    return MainPlaying(*state) ||
           std::ranges::any_of(state->oneShots, [&](const OneShot& shot) { return OneShotPlaying(shot); });
}

void NullAudio::Update(float deltaSeconds) {
    if (!m_paused && deltaSeconds > 0.f) {
        m_time += deltaSeconds;
    }
    for (auto& [id, state] : m_playing) {
        std::erase_if(state.oneShots, [&](const OneShot& shot) { return !OneShotPlaying(shot); });
        if (state.mainClip && !MainPlaying(state)) {
            state.mainClip.reset();
        }
    }
}

bool NullAudio::HandOver(AudioBackend& to) const {
    to.SetMixerVolumeDb(mixerVolumeDb());
    // First, so that what starts below starts paused.
    to.PauseAll(m_paused);
    // Destroyed ids are made and destroyed again to keep the numbering in step: with sources 1 and
    // 3 left of three, 2 is created and dropped so that 3 comes out as 3.
    for (int id = 1; id < nextSourceId(); ++id) {
        int made = to.CreateSource();
        if (made != id) {
            Log::Error("audio: the new output made source {} where {} was expected; its sounds are lost",
                       made, id);
            return false;
        }
        const SourceState* settings = FindSource(id);
        if (settings == nullptr) {
            to.DestroySource(id);
            continue;
        }
        to.SetVolume(id, settings->volume);
        to.SetMute(id, settings->muted);
        to.SetRoutedThroughMixer(id, settings->routed);
        const Playback* state = Find(id);
        if (state != nullptr && MainPlaying(*state)) {
            // The playing clip keeps the loop flag it started with, so that flag is set for the
            // Play call and the source's own setting is put back after it.
            to.SetLoop(id, state->mainLoops);
            to.Play(id, state->mainClip);
        }
        to.SetLoop(id, settings->loop);
        if (state != nullptr)
            for (const OneShot& shot : state->oneShots)
                if (OneShotPlaying(shot))
                    to.PlayOneShot(id, shot.clip, shot.volumeScale);
    }
    return true;
}

void NullAudio::SetTime(double seconds) {
    m_time = seconds;
}

int NullAudio::PlayCount(int source, std::string_view clip) const {
    // Counts within the kept records only, so plays already let go or cleared are missing.
    return static_cast<int>(std::ranges::count_if(
        m_plays, [&](const PlayRecord& play) { return play.source == source && play.clip == clip; }));
}

std::string NullAudio::playingClip(int source) const {
    const Playback* state = Find(source);
    return state != nullptr && MainPlaying(*state) ? state->mainClip->name() : std::string();
}

int NullAudio::playingOneShots(int source) const {
    const Playback* state = Find(source);
    if (state == nullptr) {
        return 0;
    }
    return static_cast<int>(
        std::ranges::count_if(state->oneShots, [&](const OneShot& shot) { return OneShotPlaying(shot); }));
}

float NullAudio::Gain(int source) const {
    return SourceGain(source);
}

} // namespace qs
