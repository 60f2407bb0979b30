/*
 * Plays clips through SDL_mixer. A play call gets the clip's converted samples from ChunkFor, an
 * idle channel from FreeChannel, and goes through Start, which notes the owner, sets the volumes
 * and only then starts the sound. m_channels is indexed by mixer channel number, and its entries
 * outlive their sounds, so they are read together with Mix_Playing or an ownership check. Limit
 * works out one headroom factor that ApplyVolume multiplies into a channel's gain. A process-wide
 * flag is taken on opening and given back by the destructor.
 */
#include "engine/audio/SdlMixerAudio.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace qs {
namespace {

// SDL_mixer has one output per process, so only one backend may own it. An opening may run on a
// worker thread, hence atomic.
std::atomic<bool> g_open = false;
// Bytes the mixer has handed to the device since it opened, counted on the device's thread.
std::atomic<std::int64_t> g_bytesMixed = 0;
// Two channels of 16-bit samples make 4; an opening replaces it with the size for the device's
// real format.
int g_bytesPerFrame = 4;

// Runs on the audio thread, so it does no more than add. Relaxed order is enough because no other
// data is read on the strength of this count.
void CountMixed(void*, Uint8*, int bytes) {
    g_bytesMixed.fetch_add(bytes, std::memory_order_relaxed);
}

constexpr int kChunkFrames = 1024;

} // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::Open() {
    Opened opened = OpenQuietly();
    for (const auto& [level, text] : opened.lines)
        Log::Write(level, text);
    return std::move(opened.audio);
}

SdlMixerAudio::Opened SdlMixerAudio::OpenQuietly() {
    Opened opened;
    auto note = [&opened](LogLevel level, std::string text) {
        opened.lines.emplace_back(level, std::move(text));
    };
    // Tests and claims in one step, so two threads opening at once cannot both get through. The
    // failures further down give the claim back; this one must not, as it belongs to the other
    // backend.
    if (g_open.exchange(true)) {
        note(LogLevel::Error, "audio: SDL audio is already open in this process");
        return opened;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        note(LogLevel::Error, fmt::format("audio: cannot start SDL audio: {}", SDL_GetError()));
        g_open = false;
        return opened;
    }
    // Counted from the device's first buffer: the hook is in place before the device starts.
    g_bytesMixed = 0;
    Mix_SetPostMix(&CountMixed, nullptr);
    // The device may keep its own rate and channel count but not another sample format, so samples
    // stay 16-bit. The real values are queried below and clips are converted to them.
    if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, 2, kChunkFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        note(LogLevel::Error, fmt::format("audio: cannot open an audio device: {}", Mix_GetError()));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_open = false;
        return opened;
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    g_bytesPerFrame = std::max(1, channels * int(SDL_AUDIO_BITSIZE(format) / 8));
    // Not fatal: the constructor asks the mixer how many channels it really has.
    if (Mix_AllocateChannels(kInitialChannels) != kInitialChannels) {
        note(LogLevel::Error, fmt::format("audio: cannot allocate {} mixer channels", kInitialChannels));
    }
    note(LogLevel::Debug, fmt::format("audio: SDL audio open on '{}', {} Hz, {} channels",
                                      SDL_GetCurrentAudioDriver(), rate, channels));
    opened.audio = std::unique_ptr<SdlMixerAudio>(new SdlMixerAudio(rate, channels, format));
    return opened;
}

// An argument of -1 changes nothing and returns the current count, so m_channels starts with one
// entry per mixer channel.
SdlMixerAudio::SdlMixerAudio(int rate, int outputChannels, std::uint16_t format)
    : m_channels(static_cast<std::size_t>(Mix_AllocateChannels(-1))), m_rate(rate),
      m_outputChannels(outputChannels), m_format(format) {}

SdlMixerAudio::~SdlMixerAudio() {
    Mix_SetPostMix(nullptr, nullptr);
    // The mixer reads sample data owned by m_chunks, so playback is halted and the device closed
    // before any chunk is freed. The claim on the output is released last, when a new opening can
    // no longer overlap this shutdown.
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    for (auto& [clip, chunk] : m_chunks) {
        Mix_FreeChunk(chunk.chunk);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

std::int64_t SdlMixerAudio::outputFrames() const {
    // At 4 bytes a frame, 4096 bytes mixed are 1024 frames.
    return g_bytesMixed.load(std::memory_order_relaxed) / g_bytesPerFrame;
}

void SdlMixerAudio::OnDestroySource(int source) {
    for (int channel = 0; channel < channelCount(); ++channel) {
        if (m_channels[channel].source != source)
            continue;
        if (m_channels[channel].main)
            Mix_HaltChannel(channel);
        // A one-shot left playing belongs to no source from now on, at the volume it has.
        m_channels[channel] = Channel{};
    }
    m_mainChannels.erase(source);
}

// Guards against an outdated entry in m_mainChannels. If source 1's main clip ended on channel 0
// and source 2 then got that channel, the map still says 0 for source 1, and halting it unchecked
// would cut off source 2.
bool SdlMixerAudio::Owns(int channel, int source) const {
    return channel >= 0 && channel < channelCount() && m_channels[channel].source == source;
}

Mix_Chunk* SdlMixerAudio::ChunkFor(const AudioClipPtr& clip) {
    // Keyed by the clip's address. The entry holds the clip too, so that address cannot pass to
    // another clip while the entry exists; entries stay until the backend is destroyed.
    if (auto found = m_chunks.find(clip.get()); found != m_chunks.end()) {
        return found->second.chunk;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, AudioClip::kSampleRate, m_format, m_outputChannels, m_rate) <
        0) {
        Log::Error("audio: cannot convert clip '{}' to the device format: {}", clip->name(), SDL_GetError());
        return nullptr;
    }
    Chunk entry;
    entry.clip = clip;
    cvt.len = static_cast<int>(clip->pcm().size() * sizeof(std::int16_t));
    // SDL converts in place, so the buffer needs room for the largest intermediate size, len times
    // len_mult, and is cut to the real length afterwards.
    entry.data.resize(static_cast<std::size_t>(cvt.len) * std::max(cvt.len_mult, 1));
    std::memcpy(entry.data.data(), clip->pcm().data(), static_cast<std::size_t>(cvt.len));
    cvt.buf = entry.data.data();
    // When nothing needs converting, the copied samples are already in the device's format.
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) != 0) {
        Log::Error("audio: cannot convert clip '{}' to the device format: {}", clip->name(), SDL_GetError());
        return nullptr;
    }
    entry.data.resize(static_cast<std::size_t>(cvt.needed != 0 ? cvt.len_cvt : cvt.len));
    for (std::int16_t sample : clip->pcm()) {
        // Dividing by 32768 maps the lowest sample, -32768, to exactly 1, and 16384 to 0.5.
        entry.peak = std::max(entry.peak, std::abs(static_cast<float>(sample)) / 32768.f);
    }
    // The chunk points into entry.data without copying it. Moving the entry into the map keeps the
    // vector's storage, so the pointer stays good; resizing the data after this would break it.
    entry.chunk = Mix_QuickLoad_RAW(entry.data.data(), static_cast<Uint32>(entry.data.size()));
    if (entry.chunk == nullptr) {
        Log::Error("audio: cannot load clip '{}': {}", clip->name(), Mix_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = entry.chunk;
    m_chunks.emplace(clip.get(), std::move(entry));
    return chunk;
}

int SdlMixerAudio::FreeChannel() {
    for (int channel = 0; channel < channelCount(); ++channel) {
        // A paused channel counts as playing, so its sound is not overwritten.
        if (Mix_Playing(channel) == 0) {
            return channel;
        }
    }
    if (channelCount() >= kMaxChannels) {
        return -1;
    }
    int first = channelCount();
    // Doubles from 32 to 64, 128 and at last 256. The first new channel has the old count as its
    // index: 32 after the first growth.
    int grown = Mix_AllocateChannels(std::min(kMaxChannels, first * 2));
    m_channels.resize(static_cast<std::size_t>(grown));
    return grown > first ? first : -1;
}

bool SdlMixerAudio::Start(int channel, int source, bool main, float volumeScale, Mix_Chunk* chunk,
                          int loops) {
    // Full scale is the cautious assumption if the chunk is not found.
    float peak = 1.f;
    for (const auto& [clip, entry] : m_chunks) {
        if (entry.chunk == chunk) {
            peak = entry.peak;
        }
    }
    // Must come before Limit and ApplyVolume, which read the owner, scale and peak from this
    // entry.
    m_channels[channel] = Channel{source, main, volumeScale, peak};
    // The others are turned down first, if need be, so the sum never passes the ceiling. The
    // volume is set before the sound starts so a muted source never leaks a first buffer.
    Limit(channel);
    ApplyVolume(channel);
    if (Mix_PlayChannel(channel, chunk, loops) < 0) {
        Log::Error("audio: cannot play on channel {}: {}", channel, Mix_GetError());
        m_channels[channel] = Channel{};
        return false;
    }
    // PauseAll reaches only channels already in use, so a sound started during a pause is paused
    // on its own.
    if (m_paused) {
        Mix_Pause(channel);
    }
    return true;
}

bool SdlMixerAudio::PlayOneShot(int source, const AudioClipPtr& clip, float volumeScale) {
    if (!CanPlay(source, clip, "PlayOneShot")) {
        return false;
    }
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr) {
        return false;
    }
    int channel = FreeChannel();
    if (channel < 0) {
        Log::Error("audio: all {} channels busy, dropping '{}'", channelCount(), clip->name());
        return false;
    }
    float scale = ClampScale(volumeScale);
    return Start(channel, source, false, scale, chunk, 0);
}

bool SdlMixerAudio::Play(int source, const AudioClipPtr& clip) {
    if (!CanPlay(source, clip, "Play")) {
        return false;
    }
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr) {
        return false;
    }
    auto main = m_mainChannels.find(source);
    int channel = main != m_mainChannels.end() ? main->second : -1;
    // The main flag matters as well: the channel may since have gone to a one-shot of the same
    // source, which a new main clip must not cut off.
    if (Owns(channel, source) && m_channels[channel].main) {
        Mix_HaltChannel(channel);
    } else {
        channel = FreeChannel();
    }
    if (channel < 0) {
        Log::Error("audio: all {} channels busy, dropping '{}'", channelCount(), clip->name());
        return false;
    }
    // For SDL_mixer -1 means repeat without end and 0 means play once.
    if (!Start(channel, source, true, 1.f, chunk, looping(source) ? -1 : 0)) {
        m_mainChannels.erase(source);
        return false;
    }
    m_mainChannels[source] = channel;
    return true;
}

void SdlMixerAudio::Stop(int source) {
    if (FindSource(source, "Stop") == nullptr) {
        return;
    }
    for (int channel = 0; channel < channelCount(); ++channel) {
        if (m_channels[channel].source == source) {
            Mix_HaltChannel(channel);
            m_channels[channel] = Channel{};
        }
    }
    m_mainChannels.erase(source);
}

bool SdlMixerAudio::IsPlaying(int source) const {
    for (int channel = 0; channel < channelCount(); ++channel) {
        // The entry still names the source after its sound has ended, so the mixer has to confirm
        // that the channel is busy.
        if (m_channels[channel].source == source && Mix_Playing(channel) != 0) {
            return true;
        }
    }
    return false;
}

void SdlMixerAudio::OnMixerLevelChanged() {
    for (int channel = 0; channel < channelCount(); ++channel) {
        ApplyVolume(channel);
    }
}

void SdlMixerAudio::PauseAll(bool paused) {
    m_paused = paused;
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

float SdlMixerAudio::Gain(int channel) const {
    const Channel& owner = m_channels[channel];
    float gain = SourceGain(owner.source, owner.volumeScale);
    // SDL_mixer channels cannot amplify, so a mixer level above 0 dB plays at full volume.
    return std::min(gain, 1.f);
}

void SdlMixerAudio::ApplyVolume(int channel) {
    // A channel whose source is gone has no settings to work from and keeps its last volume.
    if (!HasSource(m_channels[channel].source)) {
        return;
    }
    // Rounded down, so the channel never plays louder than the headroom allows.
    Mix_Volume(channel, static_cast<int>(std::floor(Gain(channel) * m_headroom * MIX_MAX_VOLUME)));
}

void SdlMixerAudio::Limit(int starting) {
    float sum = 0.f;
    for (int channel = 0; channel < channelCount(); ++channel) {
        // The starting channel is not yet playing for the mixer, so it is counted by its index;
        // the default -1 matches no channel.
        if (channel == starting ||
            (Mix_Playing(channel) != 0 && HasSource(m_channels[channel].source))) {
            sum += m_channels[channel].peak * Gain(channel);
        }
    }
    // Two full-scale sounds at gain 1 sum to 2, so headroom is 0.97 / 2 = 0.485. Each gets
    // floor(0.485 * 128) = 62 of 128, and together they reach about 0.969, just under the ceiling.
    float headroom = sum > kCeiling ? kCeiling / sum : 1.f;
    if (headroom == m_headroom) {
        return;
    }
    m_headroom = headroom;
    for (int channel = 0; channel < channelCount(); ++channel) {
        // Start sets the volume of the starting channel itself, right after this returns.
        if (channel != starting) {
            ApplyVolume(channel);
        }
    }
}

void SdlMixerAudio::ApplyVolumes(int source) {
    // A louder source may need the others turned down; a quieter one gives headroom back.
    Limit();
    // Still needed after Limit, which returns early when the headroom is unchanged and would leave
    // this source at its old volume.
    for (int channel = 0; channel < channelCount(); ++channel) {
        if (m_channels[channel].source == source) {
            ApplyVolume(channel);
        }
    }
}

} // namespace qs
