/*
 * Plays generated tones through the SDL backends and judges them by the samples that reach a file,
 * as well as by what the backend reports. The fixture opens a device before each of its tests. A
 * test starts sounds on sources, sleeps while they are mixed, then closes the device and measures
 * the file. The later tests drive the backend that opens its device on a worker, where sounds may
 * be requested before the device exists. The driver is picked through environment variables, which
 * last for the whole process, so each test that needs a certain driver sets it before opening.
 */
#include "engine/audio/SdlMixerAudio.h"
#include "engine/audio/AudioSynth.h"
#include "engine/audio/DeferredSdlAudio.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qs {
namespace {

// SDL's disk driver writes what the device would have played to a file, in real time.
class SdlMixerAudioTest : public testing::Test {
protected:
    void SetUp() override { OpenDevice(); }

    // Kept apart from SetUp because the table tests call it again: WrittenRms closes the device,
    // and the next case needs a new one on the same path.
    void OpenDevice() {
        // The process id and the test name keep test programs running side by side from writing to
        // one file.
        m_file = std::filesystem::temp_directory_path() /
                 ("quietstep-audio-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw");
        // Both variables must be set before Open, since SDL reads them while it starts its audio.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", m_file.c_str(), 1);
        m_audio = SdlMixerAudio::Open();
        ASSERT_NE(m_audio, nullptr) << "the disk audio driver should always open";
        // The file is read back as 16-bit samples.
        ASSERT_GT(m_audio->outputChannels(), 0);
    }

    // Some tests reach this with the device still open. On POSIX an open file can be removed, and
    // its storage goes once the device closes it.
    void TearDown() override { std::filesystem::remove(m_file); }

    // Closes the device and returns the RMS of every sample it wrote.
    float WrittenRms() {
        // Closing first ends the writing, so the file is complete when it is read. It also leaves
        // m_audio null, which tells the table tests to open a new device.
        m_audio.reset();
        std::ifstream in(m_file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.data());
        std::size_t count = bytes.size() / sizeof(std::int16_t);
        EXPECT_GT(count, 0u) << "nothing was written";
        double sum = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            // Dividing by 32768 maps 16-bit samples to -1..1: a sample of 16384 becomes 0.5 and
            // adds 0.25 to the sum.
            sum += (samples[i] / 32768.0) * (samples[i] / 32768.0);
        }
        // EXPECT_GT above records an empty file but does not return, so the zero count is caught
        // here before the division.
        return count == 0 ? 0.f : static_cast<float>(std::sqrt(sum / count));
    }

    static AudioClipPtr Tone(float seconds) {
        using namespace AudioSynth;
        // The qualified name is needed: inside this class a plain Tone means this function, not
        // the synth's struct.
        std::vector<float> samples = Render(AudioSynth::Tone{
            .frequency = 440.f, .duration = seconds, .volume = 0.8f, .envelope = {0.001f, 0.f, 1.f, 0.001f}});
        return AudioClip::FromSamples("Tone", samples);
    }

    // Blocking the test thread does not hold up the sound, because SDL mixes on a thread of its
    // own.
    static void Wait(float seconds) { std::this_thread::sleep_for(std::chrono::duration<float>(seconds)); }

    std::filesystem::path m_file;
    // Null between two device runs of one test.
    std::unique_ptr<SdlMixerAudio> m_audio;
};

// Mixer volume must reach routed sources only, which the last case shows. At -80 dB the factor is
// 0.0001, so a 0.8 peak would still come to about 2.6 of 32768. The exact zero expected below
// therefore asks for silence, not just a very quiet tone.
TEST_F(SdlMixerAudioTest, OneShotIsHeardUnlessMutedOrMixedDown) {
    struct Case {
        const char* name;
        bool muted;
        bool routed;
        float db;
        bool heard;
    };
    const Case cases[] = {
        {"plain", false, false, 0.f, true},
        {"muted", true, false, 0.f, false},
        {"routed at -80 dB", false, true, -80.f, false},
        {"routed at -6 dB", false, true, -6.f, true},
        {"unrouted with the mixer at -80 dB", false, false, -80.f, true},
    };
    AudioClipPtr tone = Tone(0.1f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A device run of its own per case keeps the cases apart in the written file.
        if (m_audio == nullptr) {
            OpenDevice();
        }
        int source = m_audio->CreateSource();
        // The settings come before the sound starts, so even the first samples written are already
        // subject to them.
        m_audio->SetMute(source, c.muted);
        m_audio->SetRoutedThroughMixer(source, c.routed);
        m_audio->SetMixerVolumeDb(c.db);
        ASSERT_TRUE(m_audio->PlayOneShot(source, tone));
        // This holds for the silent cases too: a muted source keeps playing and only its output is
        // zero.
        EXPECT_TRUE(m_audio->IsPlaying(source));
        // Twice the length of the tone, which leaves 0.1 s for the end of playback to be noticed.
        Wait(0.2f);
        EXPECT_FALSE(m_audio->IsPlaying(source));
        float rms = WrittenRms();
        if (c.heard) {
            // Even the -6 dB case has room here: half of 0.8 is a peak of 0.4, an RMS of about
            // 0.28 while it sounds and about 0.2 over a run that is half silence, before any
            // headroom scaling.
            EXPECT_GT(rms, 0.05f);
        } else {
            EXPECT_EQ(rms, 0.f);
        }
    }
}

TEST_F(SdlMixerAudioTest, AOneShotPlaysOutWhenItsSourceGoesAndTheMainClipStops) {
    struct Case {
        const char* name;
        bool oneShot;
        bool heard;
    };
    const Case cases[] = {{"one-shot", true, true}, {"main clip", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (m_audio == nullptr)
            OpenDevice();
        int source = m_audio->CreateSource();
        int other = m_audio->CreateSource();
        // Both kinds of playback get the same tone, so the outcome can differ only by how it was
        // started.
        ASSERT_TRUE(c.oneShot ? m_audio->PlayOneShot(source, Tone(0.3f)) : m_audio->Play(source, Tone(0.3f)));
        m_audio->DestroySource(source);
        EXPECT_FALSE(m_audio->HasSource(source));
        // The channel left playing is nobody's: the other source does not own it.
        EXPECT_FALSE(m_audio->IsPlaying(other));
        // Stopping a source that owns no channel must leave the orphaned one-shot alone, or the
        // first case would be cut off here.
        m_audio->Stop(other);
        // Longer than the 0.3 s tone, so the one-shot can play to its end before the file is read.
        Wait(0.4f);
        float rms = WrittenRms();
        if (c.heard)
            EXPECT_GT(rms, 0.05f);
        else
            EXPECT_EQ(rms, 0.f);
    }
}

TEST_F(SdlMixerAudioTest, MuteSilencesAOneShotAlreadyPlaying) {
    int source = m_audio->CreateSource();
    // Two seconds outlast both waits, so the later IsPlaying check cannot fail merely because the
    // tone ran out.
    ASSERT_TRUE(m_audio->PlayOneShot(source, Tone(2.f)));
    Wait(0.2f);
    m_audio->SetMute(source, true);
    Wait(0.3f);
    EXPECT_TRUE(m_audio->IsPlaying(source));
    // Stop ends the source's one-shots as well as its main clip.
    m_audio->Stop(source);
    EXPECT_FALSE(m_audio->IsPlaying(source));
    // Closes the device directly instead of through WrittenRms, as this test compares two
    // stretches of the file, not its overall level.
    m_audio.reset();

    std::ifstream in(m_file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.data());
    std::size_t count = bytes.size() / sizeof(std::int16_t);
    // The first tenth of a second was heard and the last was not.
    std::size_t tenth = 44100 / 10 * 2;
    // A tenth is 44100 / 10 * 2 = 8820 values. Requiring more than three of them keeps the first
    // and last windows apart and both inside the buffer.
    ASSERT_GT(count, 3 * tenth);
    auto rms = [&](std::size_t from) {
        double sum = 0.0;
        for (std::size_t i = from; i < from + tenth; ++i) {
            sum += (samples[i] / 32768.0) * (samples[i] / 32768.0);
        }
        return std::sqrt(sum / tenth);
    };
    EXPECT_GT(rms(0), 0.1);
    // The mute came about 0.3 s before the end, so the last tenth lies well after it and must be
    // exactly zero.
    EXPECT_EQ(rms(count - tenth), 0.0);
}

TEST_F(SdlMixerAudioTest, PlayReplacesTheMainClipAndLoops) {
    int source = m_audio->CreateSource();
    AudioClipPtr shortTone = Tone(0.05f);
    m_audio->SetLoop(source, true);
    ASSERT_TRUE(m_audio->Play(source, shortTone));
    ASSERT_TRUE(m_audio->Play(source, shortTone));
    // Three times the length of the clip, so only looping can keep the source playing.
    Wait(0.15f);
    EXPECT_TRUE(m_audio->IsPlaying(source));
    m_audio->SetLoop(source, false);
    // This is the check on replacing: had the looping clip survived the new Play, the source would
    // still be playing after the wait.
    ASSERT_TRUE(m_audio->Play(source, shortTone));
    Wait(0.15f);
    EXPECT_FALSE(m_audio->IsPlaying(source));
}

TEST_F(SdlMixerAudioTest, ManyOverlappingOneShotsGetChannelsOfTheirOwn) {
    int source = m_audio->CreateSource();
    AudioClipPtr tone = Tone(0.5f);
    // Asks for 8 more than the initial channels while the 0.5 s tones still overlap, so the
    // backend has to add channels rather than refuse or cut off a sound.
    for (int i = 0; i < SdlMixerAudio::kInitialChannels + 8; ++i) {
        ASSERT_TRUE(m_audio->PlayOneShot(source, tone, 0.01f)) << i;
    }
    EXPECT_GE(m_audio->channelCount(), SdlMixerAudio::kInitialChannels + 8);
}

TEST_F(SdlMixerAudioTest, OnlyOneBackendOpensPerProcess) {
    // The fixture already holds the one device, so this second Open must fail. The capture has to
    // exist before the call to see its message.
    LogCapture log;
    EXPECT_EQ(SdlMixerAudio::Open(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "audio: SDL audio is already open"));
}

// Does not use the fixture, whose SetUp would open a working disk device first.
TEST(SdlMixerAudioFallbackTest, FactoryFallsBackToNullWhenNoDeviceOpens) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    std::unique_ptr<AudioBackend> audio = CreateAudioBackend(AudioBackendKind::Sdl);
    ASSERT_NE(audio, nullptr);
    // The device opens on a worker; its lines are logged when the result is taken over.
    audio->StartOpening();
    audio->FinishOpening();
    EXPECT_EQ(audio->kind(), AudioBackendKind::Null);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "audio: cannot start SDL audio"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "audio: no audio device, continuing without sound"));
    int source = audio->CreateSource();
    // Without a device a one-shot is still accepted, so game code needs no special case for
    // silence.
    EXPECT_TRUE(audio->PlayOneShot(source, AudioClip::FromSamples("Click", std::vector<float>(100, 0.2f))));
}

// Sounds asked for while the device opens are not lost: once it is open, the music and the
// one-shots still within their length play through it, from the same sources.
TEST(DeferredSdlAudioTest, WhatWasAskedForWhileOpeningIsHeardOnceOpen) {
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("quietstep-audio-" + std::to_string(getpid()) + "-deferred.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    using namespace AudioSynth;
    auto tone = [](const char* name, float seconds, float volume) {
        return AudioClip::FromSamples(name, Render(AudioSynth::Tone{.frequency = 440.f,
                                                                    .duration = seconds,
                                                                    .volume = volume,
                                                                    .envelope = {0.001f, 0.f, 1.f, 0.001f}}));
    };
    {
        // The inner block destroys the backend, and with it the device, before the file is read
        // below.
        DeferredSdlAudio audio;
        int music = audio.CreateSource();
        int effects = audio.CreateSource();
        int gone = audio.CreateSource();
        audio.SetLoop(music, true);
        ASSERT_TRUE(audio.Play(music, tone("Music", 0.2f, 0.5f)));
        ASSERT_TRUE(audio.PlayOneShot(effects, tone("Long", 1.f, 0.8f)));
        // The volumes show which sounds were carried over: music and the long tone add up to 1.3,
        // while a click kept by mistake would make it 2.1 and change the headroom checked below.
        ASSERT_TRUE(audio.PlayOneShot(effects, tone("Click", 0.02f, 0.8f)));
        audio.DestroySource(gone);
        // The click is over before the device opens.
        audio.Update(0.05f);
        EXPECT_EQ(audio.kind(), AudioBackendKind::Null);
        EXPECT_EQ(audio.sdl(), nullptr);

        audio.StartOpening();
        EXPECT_TRUE(audio.opening());
        audio.FinishOpening();
        EXPECT_FALSE(audio.opening());
        SdlMixerAudio* sdl = audio.sdl();
        ASSERT_NE(sdl, nullptr) << "the disk audio driver should always open";
        EXPECT_EQ(audio.kind(), AudioBackendKind::Sdl);
        EXPECT_TRUE(audio.IsPlaying(music));
        EXPECT_TRUE(audio.IsPlaying(effects));
        EXPECT_FALSE(audio.HasSource(gone));
        // Ids carry on across the takeover, and the id of a destroyed source is not handed out
        // again.
        EXPECT_EQ(audio.CreateSource(), gone + 1);
        // The music and the long one-shot, the click not: the headroom sees both.
        EXPECT_NEAR(sdl->headroom(), SdlMixerAudio::kCeiling / (0.5f + 0.8f), 1e-3f);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(audio.IsPlaying(music)) << "the music loops";
        LogCapture log;
        audio.Stop(gone);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "audio: Stop on unknown source"));
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.data());
    std::size_t count = bytes.size() / sizeof(std::int16_t);
    // Held as int because the magnitude of -32768 does not fit in 16 bits.
    int peak = 0;
    for (std::size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    EXPECT_GT(peak, 8000) << "nothing was heard";
    // Unscaled, the peaks could add up to 1.3 times full scale. A clipped sample reads 32767 or
    // -32768, and either one fails this check.
    EXPECT_LT(peak, 32767) << "the mix clipped";
}

// A device still opening when the backend goes is closed without a sound.
TEST(DeferredSdlAudioTest, GoingWhileTheDeviceOpensIsSafe) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (int i = 0; i < 3; ++i) {
        DeferredSdlAudio audio;
        int source = audio.CreateSource();
        // FinishOpening is left out on purpose: the backend is destroyed at the end of the round,
        // whether or not its worker is done.
        audio.StartOpening();
        EXPECT_TRUE(
            audio.PlayOneShot(source, AudioClip::FromSamples("Click", std::vector<float>(100, 0.2f))));
    }
    // The device was given back each time, so the next opening succeeds.
    DeferredSdlAudio audio;
    // Only one SDL backend can be open per process, so a device left over from the loop would make
    // this opening fail.
    audio.StartOpening();
    audio.FinishOpening();
    EXPECT_NE(audio.sdl(), nullptr);
}

} // namespace
} // namespace qs
