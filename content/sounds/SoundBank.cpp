/*
 * Synthesises the game's sounds in code and hands them out by name. Recipe functions layer tones
 * and noise bursts into float buffers, and those that yield a finished effect end by scaling it to
 * a chosen peak. The SoundBank constructor runs them, renders the two music tracks on workers and
 * turns the buffers into clips, which Get then searches. One process-wide bank sits behind a
 * mutex: StartShared may begin it on a worker, and the first Shared call collects that result or
 * builds the bank itself.
 */
#include "content/sounds/SoundBank.h"

#include "content/sounds/NightPatrol.h"
#include "content/sounds/StealthGroove.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>

namespace qs {
namespace {

using namespace AudioSynth;

// A silent takedown: a short cloth swish, then a soft thud muffled as if through a body.
std::vector<float> Kill() {
    // The swish starts at 0 and both thud layers at 0.1 s, so the sine's body and the muffled
    // noise fuse into one hit; move those two starts together.
    std::vector<float> out;
    AddTone(out, Tone{.waveform = Waveform::Noise,
                      .duration = 0.06f,
                      .volume = 1.6f,
                      .lowPassHz = 5000.f,
                      .highPassHz = 900.f,
                      .envelope = {0.07f, 0.02f, 0.8f, 0.09f},
                      .seed = 3});
    AddTone(out, Tone{.waveform = Waveform::Sine,
                      .frequency = 95.f,
                      .endFrequency = 45.f,
                      .sweepTime = 0.15f,
                      .duration = 0.14f,
                      .start = 0.1f,
                      .volume = 0.9f,
                      .envelope = {0.002f, 0.16f, 0.f, 0.06f}});
    AddTone(out, Tone{.waveform = Waveform::Noise,
                      .duration = 0.05f,
                      .start = 0.1f,
                      .volume = 0.5f,
                      .lowPassHz = 350.f,
                      .envelope = {0.002f, 0.08f, 0.f, 0.05f},
                      .seed = 5});
    Normalize(out, 0.85f);
    return out;
}

std::vector<float> GunShot() {
    std::vector<float> out;
    AddTone(out, Tone{.waveform = Waveform::Noise,
                      .duration = 0.01f,
                      .volume = 1.f,
                      .highPassHz = 900.f,
                      .envelope = {0.0005f, 0.09f, 0.f, 0.08f},
                      .seed = 17});
    AddTone(out, Tone{.waveform = Waveform::Sine,
                      .frequency = 160.f,
                      .endFrequency = 50.f,
                      .sweepTime = 0.12f,
                      .duration = 0.12f,
                      .volume = 0.9f,
                      .envelope = {0.001f, 0.15f, 0.f, 0.08f}});
    // The low rumbling tail sells the size of the shot in a room.
    AddTone(out, Tone{.waveform = Waveform::Noise,
                      .duration = 0.05f,
                      .volume = 0.5f,
                      .lowPassHz = 700.f,
                      .envelope = {0.002f, 0.3f, 0.f, 0.2f},
                      .seed = 19});
    // Clipping changes the peaks, so Normalize has to follow it for the 0.95 level to hold.
    SoftClip(out, 1.6f);
    Normalize(out, 0.95f);
    return out;
}

// Returns the chime unnormalised, its partials scaled from volume, so callers can mix several and
// set the level once at the end. At volume 0.5 the octave gets 0.175 and the inharmonic partial
// 0.1.
std::vector<float> Chime(float midi, float start, float volume) {
    std::vector<float> out;
    float hz = NoteHz(midi);
    Envelope ring{0.002f, 0.35f, 0.f, 0.05f};
    AddTone(out, Tone{.frequency = hz, .duration = 0.4f, .start = start, .volume = volume, .envelope = ring});
    AddTone(out, Tone{.frequency = hz * 2.f,
                      .duration = 0.25f,
                      .start = start,
                      .volume = volume * 0.35f,
                      .envelope = {0.002f, 0.2f, 0.f, 0.05f}});
    // A slightly inharmonic partial makes it ring like struck glass rather than a beep.
    AddTone(out, Tone{.frequency = hz * 2.76f,
                      .duration = 0.15f,
                      .start = start,
                      .volume = volume * 0.2f,
                      .envelope = {0.001f, 0.12f, 0.f, 0.04f}});
    return out;
}

std::vector<float> Diamond() {
    std::vector<float> out = Chime(88.f, 0.f, 0.5f);
    // 88 to 95 is seven semitones, a fifth up. Both chimes are rendered from 0, and the offset
    // given to Mix brings the second in 0.09 s later, while the first still rings.
    Mix(out, Chime(95.f, 0.f, 0.5f), 0.09f);
    Normalize(out, 0.8f);
    return out;
}

std::vector<float> Click() {
    std::vector<float> out;
    AddTone(out, Tone{.frequency = 2200.f,
                      .endFrequency = 1500.f,
                      .duration = 0.012f,
                      .volume = 0.6f,
                      .envelope = {0.0005f, 0.015f, 0.f, 0.01f}});
    AddTone(out, Tone{.waveform = Waveform::Noise,
                      .duration = 0.004f,
                      .volume = 0.25f,
                      .highPassHz = 3000.f,
                      .envelope = {0.0005f, 0.004f, 0.f, 0.004f},
                      .seed = 29});
    // The lowest peak of the six effects; the gunshot, the highest, gets 0.95.
    Normalize(out, 0.6f);
    return out;
}

// A jingle voice: a soft square over a triangle an octave below.
void AddJingleNote(std::vector<float>& out, float midi, float start, float held, float volume) {
    // Both voices share one envelope so that they swell and fade as a single note. Notes only
    // accumulate in out; the jingle normalises once they are all in.
    Envelope envelope{0.01f, 0.15f, 0.6f, 0.25f};
    float hz = NoteHz(midi);
    AddTone(out, Tone{.waveform = Waveform::Square,
                      .frequency = hz,
                      .duration = held,
                      .start = start,
                      .volume = volume,
                      .pulseWidth = 0.35f,
                      .lowPassHz = 3500.f,
                      .envelope = envelope});
    AddTone(out, Tone{.waveform = Waveform::Triangle,
                      .frequency = hz / 2.f,
                      .duration = held,
                      .start = start,
                      .volume = volume * 0.8f,
                      .envelope = envelope});
}

std::vector<float> Victory() {
    std::vector<float> out;
    constexpr std::array<float, 4> kRise{72.f, 76.f, 79.f, 84.f};
    // The notes start at 0, 0.12, 0.24 and 0.36 s and are held 0.1 s, so the last is let go at
    // 0.46 s, before the chord enters at 0.55 s.
    for (std::size_t i = 0; i < kRise.size(); ++i) {
        AddJingleNote(out, kRise[i], 0.12f * static_cast<float>(i), 0.1f, 0.18f);
    }
    // The same four notes again as a chord, each at 0.12 instead of 0.18 since they now add up.
    for (float note : {72.f, 76.f, 79.f, 84.f}) {
        AddJingleNote(out, note, 0.55f, 1.05f, 0.12f);
    }
    AddTone(out, Tone{.waveform = Waveform::Triangle,
                      .frequency = NoteHz(48.f),
                      .duration = 1.05f,
                      .start = 0.55f,
                      .volume = 0.3f,
                      .envelope = {0.01f, 0.3f, 0.7f, 0.35f}});
    // 96 and 100 are the chord's 72 and 76 two octaves up.
    for (float note : {96.f, 100.f}) {
        Mix(out, Chime(note, 0.f, 0.12f), 0.55f);
    }
    Normalize(out, 0.85f);
    return out;
}

std::vector<float> Failed() {
    std::vector<float> out;
    constexpr std::array<float, 4> kFall{67.f, 65.f, 63.f, 62.f};
    // Starts are 0.2 s apart, so the last note runs from 0.6 to 0.77 s, ahead of the chord at 0.85
    // s.
    for (std::size_t i = 0; i < kFall.size(); ++i) {
        AddJingleNote(out, kFall[i], 0.2f * static_cast<float>(i), 0.17f, 0.17f);
    }
    // A minor triad, three semitones then four, where Victory's chord opens with four then three.
    for (float note : {60.f, 63.f, 67.f}) {
        AddJingleNote(out, note, 0.85f, 0.75f, 0.12f);
    }
    // The bass droops under the last chord so the failure sinks in.
    AddTone(out, Tone{.waveform = Waveform::Saw,
                      .frequency = NoteHz(36.f),
                      .endFrequency = NoteHz(35.f),
                      .duration = 0.75f,
                      .start = 0.85f,
                      .volume = 0.3f,
                      .lowPassHz = 500.f,
                      .envelope = {0.01f, 0.3f, 0.7f, 0.35f}});
    Normalize(out, 0.85f);
    return out;
}

// The mutex guards both other members. pending is valid only from StartShared until Shared
// collects it; once bank is set it stays set, so references handed out last until the process
// exits.
struct SharedBank {
    std::mutex mutex;
    std::future<std::unique_ptr<SoundBank>> pending;
    std::unique_ptr<SoundBank> bank;
};

// A function-local static is built on first use, even when threads race to it. If the process
// exits before Shared collects a started bank, destroying pending waits for the worker.
SharedBank& TheSharedBank() {
    static SharedBank shared;
    return shared;
}

} // namespace

void SoundBank::StartShared() {
    SharedBank& shared = TheSharedBank();
    std::lock_guard lock(shared.mutex);
    // Both tests are needed: collecting the result leaves pending invalid, so without the bank
    // test a later call would synthesise everything again.
    if (!shared.bank && !shared.pending.valid())
        shared.pending = std::async(std::launch::async, [] { return std::make_unique<SoundBank>(); });
}

const SoundBank& SoundBank::Shared() {
    SharedBank& shared = TheSharedBank();
    // Held through the wait or the synthesis below, so simultaneous callers block here and then
    // find the one finished bank.
    std::lock_guard lock(shared.mutex);
    if (!shared.bank) {
        // get() blocks until the worker is done and empties the future. If the worker threw, the
        // exception surfaces here with bank still null, and the next call synthesises on its own
        // thread.
        shared.bank = shared.pending.valid() ? shared.pending.get() : std::make_unique<SoundBank>();
        // Said here, by the thread that takes the bank, never by the worker: a log line reaches the
        // trace, which reads the running engine's frame.
        Log::Debug("sounds: synthesised {} clips in {:.1f} ms", shared.bank->m_clips.size(),
                   shared.bank->m_milliseconds);
    }
    return *shared.bank;
}

SoundBank::SoundBank() {
    auto begin = std::chrono::steady_clock::now();
    // The music tracks are by far the longest clips, so they render on workers while the effects render here.
    std::future<std::vector<float>> music = std::async(std::launch::async, StealthGroove::Render);
    std::future<std::vector<float>> levelMusic = std::async(std::launch::async, NightPatrol::Render);
    // A clip that could not be made is skipped, so m_clips holds no null and the missing name
    // shows up later as an error in Get.
    auto add = [&](std::string_view name, const std::vector<float>& samples) {
        if (auto clip = AudioClip::FromSamples(std::string(name), samples)) {
            m_clips.push_back(std::move(clip));
        }
    };
    add(kKill, Kill());
    add(kGunShot, GunShot());
    add(kDiamond, Diamond());
    add(kClick, Click());
    add(kVictory, Victory());
    add(kFailed, Failed());
    // Collected after the effects, so this thread works while the tracks render. The clip order
    // stays fixed whichever worker finishes first, and the measured time includes any wait here.
    add(kMusic, music.get());
    add(kLevelMusic, levelMusic.get());
    m_milliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// Scans linearly for an exact name, which is enough for a handful of clips. The caller gets shared
// ownership, so a clip in use can outlive the bank.
AudioClipPtr SoundBank::Get(std::string_view name) const {
    auto found =
        std::ranges::find_if(m_clips, [&](const AudioClipPtr& clip) { return clip->name() == name; });
    if (found == m_clips.end()) {
        Log::Error("sounds: no clip named '{}'", name);
        return nullptr;
    }
    return *found;
}

} // namespace qs
