/*
 * Models playback without making a sound. Each source remembers what was started and when on a
 * shared clock, m_time, and something counts as playing while less time has passed than its clip's
 * length. Update moves the clock and drops what has ended, while queries compare times themselves
 * and so stay right between updates. Starts are also logged as play records, and HandOver rebuilds
 * the sources and what is still playing in another backend.
 */
#include "engine/audio/NullAudio.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace qs {

int NullAudio::CreateSource() {
    // Ids count upwards and a destroyed one is not handed out again; HandOver depends on this to
    // recreate the same numbers.
    int id = m_nextId++;
    m_sources[id] = Source{};
    return id;
}

void NullAudio::DestroySource(int source) {
    if (m_sources.erase(source) == 0) {
        Log::Error("audio: DestroySource on unknown source {}", source);
    }
}

bool NullAudio::HasSource(int source) const {
    return m_sources.contains(source);
}

// Used by the calls that change a source, and logs the operation's name when the id is unknown.
// The const overload stays silent, so queries can ask about any id.
NullAudio::Source* NullAudio::Find(int source, std::string_view operation) {
    auto found = m_sources.find(source);
    if (found == m_sources.end()) {
        Log::Error("audio: {} on unknown source {}", operation, source);
        return nullptr;
    }
    return &found->second;
}

const NullAudio::Source* NullAudio::Find(int source) const {
    auto found = m_sources.find(source);
    return found == m_sources.end() ? nullptr : &found->second;
}

bool NullAudio::PlayOneShot(int source, const AudioClipPtr& clip, float volumeScale) {
    Source* state = Find(source, "PlayOneShot");
    if (state == nullptr) {
        return false;
    }
    if (!clip) {
        Log::Error("audio: PlayOneShot without a clip on source {}", source);
        return false;
    }
    // A scale that is not finite becomes 0: the shot is still tracked and recorded, but as silent.
    float scale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.f, 1.f) : 0.f;
    // Clearing finished shots here keeps the list short even when many are started between
    // updates.
    std::erase_if(state->oneShots, [&](const OneShot& shot) { return !OneShotPlaying(shot); });
    state->oneShots.push_back(OneShot{clip, m_time, scale});
    Record(source, clip, PlayKind::OneShot, scale);
    return true;
}

// The clip must not be null, which both callers check first.
void NullAudio::Record(int source, const AudioClipPtr& clip, PlayKind kind, float volumeScale) {
    if (m_plays.capacity() < kMaxPlays)
        m_plays.reserve(kMaxPlays);
    // Dropping the older half at once, rather than one record per play, means the remaining
    // records are moved only once every kMaxPlays / 2 plays.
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
    Source* state = Find(source, "Play");
    if (state == nullptr) {
        return false;
    }
    if (!clip) {
        Log::Error("audio: Play without a clip on source {}", source);
        return false;
    }
    state->mainClip = clip;
    state->mainStart = m_time;
    // Fixed when the clip starts, so a later SetLoop changes only the next Play.
    state->mainLoops = state->loop;
    Record(source, clip, PlayKind::Main, 1.f);
    return true;
}

void NullAudio::Stop(int source) {
    if (Source* state = Find(source, "Stop")) {
        state->mainClip.reset();
        state->oneShots.clear();
    }
}

void NullAudio::SetLoop(int source, bool loop) {
    if (Source* state = Find(source, "SetLoop")) {
        state->loop = loop;
    }
}

void NullAudio::SetMute(int source, bool mute) {
    if (Source* state = Find(source, "SetMute")) {
        state->muted = mute;
    }
}

void NullAudio::SetVolume(int source, float volume) {
    if (!std::isfinite(volume)) {
        Log::Error("audio: SetVolume with a volume that is not a number on source {}", source);
        return;
    }
    if (Source* state = Find(source, "SetVolume")) {
        state->volume = std::clamp(volume, 0.f, 1.f);
    }
}

bool NullAudio::MainPlaying(const Source& state) const {
    if (!state.mainClip) {
        return false;
    }
    // A looping clip ends only when it is stopped or replaced. Otherwise a clip of 22050 samples
    // lasts 0.5 s: started at 2.0, it no longer counts as playing at 2.5.
    return state.mainLoops || m_time - state.mainStart < state.mainClip->length();
}

bool NullAudio::OneShotPlaying(const OneShot& shot) const {
    return m_time - shot.start < shot.clip->length();
}

bool NullAudio::IsPlaying(int source) const {
    const Source* state = Find(source);
    if (state == nullptr) {
        return false;
    }
    return MainPlaying(*state) ||
           std::ranges::any_of(state->oneShots, [&](const OneShot& shot) { return OneShotPlaying(shot); });
}

void NullAudio::SetRoutedThroughMixer(int source, bool routed) {
    if (Source* state = Find(source, "SetRoutedThroughMixer")) {
        state->routed = routed;
    }
}

void NullAudio::SetMixerVolumeDb(float db) {
    // Only NaN is refused; an infinite level is clamped to the nearer limit.
    if (std::isnan(db)) {
        Log::Error("audio: SetMixerVolumeDb with a level that is not a number");
        return;
    }
    m_mixerDb = std::clamp(db, kSilentDb, kMaxMixerDb);
}

void NullAudio::Update(float deltaSeconds) {
    // While paused the clock stands still, so nothing runs out. A negative or NaN delta fails the
    // comparison and is ignored.
    if (!m_paused && deltaSeconds > 0.f) {
        m_time += deltaSeconds;
    }
    for (auto& [id, state] : m_sources) {
        std::erase_if(state.oneShots, [&](const OneShot& shot) { return !OneShotPlaying(shot); });
        if (state.mainClip && !MainPlaying(state)) {
            // Lets go of this source's share of the clip, which may free it.
            state.mainClip.reset();
        }
    }
}

// `to` must be new, numbering its sources from 1, because components keep the ids they already
// hold. On false, the sources made so far are left in `to`.
bool NullAudio::HandOver(AudioBackend& to) const {
    to.SetMixerVolumeDb(m_mixerDb);
    // First, so that what starts below starts paused.
    to.PauseAll(m_paused);
    for (int id = 1; id < m_nextId; ++id) {
        int made = to.CreateSource();
        if (made != id) {
            Log::Error("audio: the new output made source {} where {} was expected; its sounds are lost",
                       made, id);
            return false;
        }
        const Source* state = Find(id);
        if (state == nullptr) {
            // Destroyed ids are created and removed again to keep the numbering in step: if 1 and
            // 3 are alive, 2 has to be used up before the next source can be 3.
            to.DestroySource(id);
            continue;
        }
        to.SetVolume(id, state->volume);
        to.SetMute(id, state->muted);
        to.SetRoutedThroughMixer(id, state->routed);
        if (MainPlaying(*state)) {
            // The loop flag is taken when a clip starts, so the playing clip's own flag is sent
            // before Play. The current setting follows, as it may have changed since and belongs
            // to the next Play.
            to.SetLoop(id, state->mainLoops);
            to.Play(id, state->mainClip);
        }
        to.SetLoop(id, state->loop);
        for (const OneShot& shot : state->oneShots)
            if (OneShotPlaying(shot))
                to.PlayOneShot(id, shot.clip, shot.volumeScale);
    }
    return true;
}

void NullAudio::SetTime(double seconds) {
    // Start times stay as they were, so a jump forward can end sounds, and a jump back makes those
    // still stored last longer.
    m_time = seconds;
}

int NullAudio::PlayCount(int source, std::string_view clip) const {
    // Counts the records still kept, including sounds that have ended; starts dropped by Record
    // are no longer counted.
    return static_cast<int>(std::ranges::count_if(
        m_plays, [&](const PlayRecord& play) { return play.source == source && play.clip == clip; }));
}

bool NullAudio::muted(int source) const {
    const Source* state = Find(source);
    return state != nullptr && state->muted;
}

bool NullAudio::looping(int source) const {
    const Source* state = Find(source);
    return state != nullptr && state->loop;
}

float NullAudio::volume(int source) const {
    const Source* state = Find(source);
    // The volume as set, whether or not the source is muted; an unknown source gives 0.
    return state != nullptr ? state->volume : 0.f;
}

bool NullAudio::routed(int source) const {
    const Source* state = Find(source);
    return state != nullptr && state->routed;
}

std::string NullAudio::playingClip(int source) const {
    const Source* state = Find(source);
    // A finished clip stays stored until the next Update, so having one is not enough to call it
    // playing.
    return state != nullptr && MainPlaying(*state) ? state->mainClip->name() : std::string();
}

int NullAudio::playingOneShots(int source) const {
    const Source* state = Find(source);
    if (state == nullptr) {
        return 0;
    }
    return static_cast<int>(
        std::ranges::count_if(state->oneShots, [&](const OneShot& shot) { return OneShotPlaying(shot); }));
}

float NullAudio::Gain(int source) const {
    const Source* state = Find(source);
    if (state == nullptr || state->muted) {
        return 0.f;
    }
    // Covers the source and mixer levels only; a one-shot's own scale is not included.
    return state->volume * (state->routed ? DecibelsToGain(m_mixerDb) : 1.f);
}

} // namespace qs
