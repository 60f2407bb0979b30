/*
 * Calls the NullAudio backend directly by source id and checks what it records and reports.
 * Nothing has to be heard: clips run out as the tests pass time to Update, so a test can stop just
 * before or just after a clip's end. A source has one main clip, which Play replaces, and
 * one-shots that overlap, with volume, mute, loop and mixer routing set per source. The later
 * tests cover pausing, refused calls and handing the state over to another backend.
 */
#include "engine/audio/NullAudio.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qs {
namespace {

AudioClipPtr Clip(const std::string& name, float seconds) {
    return AudioClip::FromSamples(name, std::vector<float>(static_cast<std::size_t>(seconds * 44100), 0.1f));
}

class NullAudioTest : public testing::Test {
protected:
    NullAudio m_audio;
    // The tests' time steps are chosen around these lengths, so changing one shifts which clips
    // are still playing at the checks.
    AudioClipPtr m_kill = Clip("Kill", 0.4f);
    AudioClipPtr m_music = Clip("Music", 2.f);
    AudioClipPtr m_victory = Clip("Victory", 1.f);
};

TEST_F(NullAudioTest, RecordsEachOneShotOnItsSourceAndLetsThemOverlap) {
    int effects = m_audio.CreateSource();
    int music = m_audio.CreateSource();
    // Starting the clock at 3.0 shows that a record carries the backend's time and not a count
    // from its first play. The second shot follows 0.1 s later, hence 3.1.
    m_audio.SetTime(3.0);
    ASSERT_TRUE(m_audio.PlayOneShot(effects, m_kill, 0.7f));
    m_audio.Update(0.1f);
    ASSERT_TRUE(m_audio.PlayOneShot(effects, m_kill));

    EXPECT_EQ(m_audio.PlayCount(effects, "Kill"), 2);
    EXPECT_EQ(m_audio.PlayCount(music, "Kill"), 0);
    ASSERT_EQ(m_audio.plays().size(), 2u);
    const NullAudio::PlayRecord& first = m_audio.plays()[0];
    EXPECT_EQ(first.source, effects);
    EXPECT_EQ(first.clip, "Kill");
    EXPECT_EQ(first.kind, NullAudio::PlayKind::OneShot);
    EXPECT_FLOAT_EQ(first.volumeScale, 0.7f);
    EXPECT_DOUBLE_EQ(first.time, 3.0);
    EXPECT_NEAR(m_audio.plays()[1].time, 3.1, 1e-6);

    EXPECT_EQ(m_audio.playingOneShots(effects), 2);
    EXPECT_TRUE(m_audio.IsPlaying(effects));
    EXPECT_FALSE(m_audio.IsPlaying(music));
    // The shots end at 3.4 and 3.5. This step takes the clock to 3.45, when only the second still
    // plays, and the next takes it to 3.55, past both.
    m_audio.Update(0.35f);
    EXPECT_EQ(m_audio.playingOneShots(effects), 1);
    m_audio.Update(0.1f);
    EXPECT_FALSE(m_audio.IsPlaying(effects));

    m_audio.ClearPlays();
    EXPECT_TRUE(m_audio.plays().empty());
}

TEST_F(NullAudioTest, OneShotVolumeScaleIsClamped) {
    int source = m_audio.CreateSource();
    for (float scale : {-1.f, 0.5f, 3.f, NAN}) {
        m_audio.PlayOneShot(source, m_kill, scale);
    }
    std::vector<float> recorded;
    for (const auto& play : m_audio.plays()) {
        recorded.push_back(play.volumeScale);
    }
    // The scales are held to the range from 0 to 1, and NAN is recorded as 0. A NAN left in the
    // record would fail here, as it never compares equal.
    EXPECT_EQ(recorded, (std::vector<float>{0.f, 0.5f, 1.f, 0.f}));
}

TEST_F(NullAudioTest, MuteSilencesTheSourceAtOnceIncludingOneShotsInFlight) {
    int source = m_audio.CreateSource();
    m_audio.SetVolume(source, 0.5f);
    m_audio.PlayOneShot(source, m_kill);
    EXPECT_FLOAT_EQ(m_audio.Gain(source), 0.5f);

    m_audio.SetMute(source, true);
    EXPECT_TRUE(m_audio.muted(source));
    EXPECT_EQ(m_audio.Gain(source), 0.f);
    // A muted source keeps playing, only unheard, as the mute may be lifted mid-clip.
    EXPECT_TRUE(m_audio.IsPlaying(source));
    EXPECT_EQ(m_audio.PlayCount(source, "Kill"), 1);

    // Lifting the mute brings back 0.5, so muting must not overwrite the volume.
    m_audio.SetMute(source, false);
    EXPECT_FLOAT_EQ(m_audio.Gain(source), 0.5f);
}

TEST_F(NullAudioTest, PlayReplacesTheMainClipFromTheBeginning) {
    int source = m_audio.CreateSource();
    m_audio.Play(source, m_music);
    m_audio.Update(1.5f);
    // Victory lasts 1 s. Had it taken over Music's position of 1.5 s, it would be over already;
    // starting from 0, it still plays after 0.9 s and has ended after 1.1 s.
    m_audio.Play(source, m_victory);
    EXPECT_EQ(m_audio.playingClip(source), "Victory");
    m_audio.Update(0.9f);
    EXPECT_TRUE(m_audio.IsPlaying(source));
    m_audio.Update(0.2f);
    EXPECT_FALSE(m_audio.IsPlaying(source));
    EXPECT_EQ(m_audio.playingClip(source), "");

    ASSERT_EQ(m_audio.plays().size(), 2u);
    EXPECT_EQ(m_audio.plays()[0].kind, NullAudio::PlayKind::Main);
    EXPECT_EQ(m_audio.plays()[1].clip, "Victory");
}

TEST_F(NullAudioTest, LoopFlagIsTakenAtPlay) {
    int source = m_audio.CreateSource();
    m_audio.SetLoop(source, true);
    EXPECT_TRUE(m_audio.looping(source));
    m_audio.Play(source, m_music);
    // Ten seconds is five times the clip's length, so only looping can keep it playing.
    m_audio.Update(10.f);
    EXPECT_EQ(m_audio.playingClip(source), "Music");

    // Clearing the flag does not touch the clip in progress, which goes on for another 10 s. The
    // next Play picks up the new value, and that run ends after its 2 s.
    m_audio.SetLoop(source, false);
    m_audio.Update(10.f);
    EXPECT_TRUE(m_audio.IsPlaying(source));
    m_audio.Play(source, m_music);
    m_audio.Update(2.5f);
    EXPECT_FALSE(m_audio.IsPlaying(source));
}

TEST_F(NullAudioTest, StopEndsTheMainClipAndTheOneShots) {
    int source = m_audio.CreateSource();
    int other = m_audio.CreateSource();
    m_audio.Play(source, m_music);
    m_audio.PlayOneShot(source, m_kill);
    // The second source shows that Stop reaches no further than the id it is given.
    m_audio.PlayOneShot(other, m_kill);
    m_audio.Stop(source);
    EXPECT_FALSE(m_audio.IsPlaying(source));
    EXPECT_TRUE(m_audio.IsPlaying(other));
}

TEST_F(NullAudioTest, MixerVolumeAppliesOnlyToRoutedSources) {
    struct Case {
        float db;
        bool routed;
        float gain;
    };
    // The gain is 10^(dB/20), so -20 dB gives 0.1 and 6.0206 dB gives 2. 40 dB would give 100 but
    // is held at the upper limit, where the gain is 10. The unrouted row keeps a gain of 1 even
    // with the mixer at -80 dB.
    const Case cases[] = {
        {0.f, true, 1.f},    {-6.0206f, true, 0.5f}, {-20.f, true, 0.1f},  {-80.f, true, 0.f},
        {-200.f, true, 0.f}, {-80.f, false, 1.f},    {6.0206f, true, 2.f}, {40.f, true, 10.f},
    };
    int source = m_audio.CreateSource();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.db << " dB, routed " << c.routed);
        m_audio.SetRoutedThroughMixer(source, c.routed);
        m_audio.SetMixerVolumeDb(c.db);
        EXPECT_EQ(m_audio.routed(source), c.routed);
        EXPECT_NEAR(m_audio.Gain(source), c.gain, 1e-3f);
    }
    // The last row asked for 40 dB, so the stored level itself is limited and not just the gain
    // worked out from it. The same holds at the lower end.
    EXPECT_FLOAT_EQ(m_audio.mixerVolumeDb(), kMaxMixerDb);
    m_audio.SetMixerVolumeDb(-200.f);
    EXPECT_FLOAT_EQ(m_audio.mixerVolumeDb(), kSilentDb);
}

TEST_F(NullAudioTest, PauseFreezesPlayback) {
    int source = m_audio.CreateSource();
    m_audio.Play(source, m_victory);
    m_audio.PauseAll(true);
    // While paused, 5 s pass without moving the clock or ending the 1 s clip. After resuming, the
    // clip still needs its whole length.
    m_audio.Update(5.f);
    EXPECT_TRUE(m_audio.IsPlaying(source));
    EXPECT_DOUBLE_EQ(m_audio.time(), 0.0);
    m_audio.PauseAll(false);
    m_audio.Update(1.1f);
    EXPECT_FALSE(m_audio.IsPlaying(source));
}

TEST_F(NullAudioTest, BadCallsLogAnErrorAndChangeNothing) {
    int source = m_audio.CreateSource();
    // The destroyed id serves as the unknown source for the cases below, including a second
    // DestroySource.
    m_audio.DestroySource(source);
    EXPECT_FALSE(m_audio.HasSource(source));

    struct Case {
        const char* line;
        std::function<void()> call;
    };
    // The cases about a missing clip or a bad volume make a source of their own, so that the call
    // fails for that reason and not for an unknown id.
    const Case cases[] = {
        {"audio: PlayOneShot on unknown source", [&] { EXPECT_FALSE(m_audio.PlayOneShot(source, m_kill)); }},
        {"audio: Play on unknown source", [&] { EXPECT_FALSE(m_audio.Play(source, m_kill)); }},
        {"audio: Stop on unknown source", [&] { m_audio.Stop(source); }},
        {"audio: SetMute on unknown source", [&] { m_audio.SetMute(source, true); }},
        {"audio: SetLoop on unknown source", [&] { m_audio.SetLoop(source, true); }},
        {"audio: SetVolume on unknown source", [&] { m_audio.SetVolume(source, 1.f); }},
        {"audio: SetRoutedThroughMixer on unknown source",
         [&] { m_audio.SetRoutedThroughMixer(source, true); }},
        {"audio: DestroySource on unknown source", [&] { m_audio.DestroySource(source); }},
        {"audio: PlayOneShot without a clip",
         [&] { EXPECT_FALSE(m_audio.PlayOneShot(m_audio.CreateSource(), nullptr)); }},
        {"audio: Play without a clip", [&] { EXPECT_FALSE(m_audio.Play(m_audio.CreateSource(), nullptr)); }},
        {"audio: SetVolume with a volume that is not a number",
         [&] { m_audio.SetVolume(m_audio.CreateSource(), NAN); }},
        {"audio: SetMixerVolumeDb with a level that is not a number", [&] { m_audio.SetMixerVolumeDb(NAN); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A capture per case keeps the count of 1 from including lines of earlier cases.
        LogCapture log;
        c.call();
        EXPECT_EQ(log.Count(LogLevel::Error, c.line), 1);
    }
    // Refused plays leave no record, and the refused NAN leaves the mixer at its initial 0 dB.
    EXPECT_TRUE(m_audio.plays().empty());
    EXPECT_FALSE(m_audio.IsPlaying(source));
    EXPECT_FLOAT_EQ(m_audio.mixerVolumeDb(), 0.f);
}

// What a backend that takes over finds: the same ids, each source's settings, and only what is
// still playing; a source already gone stays gone.
TEST_F(NullAudioTest, HandOverGivesAFreshBackendTheSourcesAndWhatStillPlays) {
    int music = m_audio.CreateSource();
    int effects = m_audio.CreateSource();
    int gone = m_audio.CreateSource();
    int ended = m_audio.CreateSource();
    m_audio.SetLoop(music, true);
    m_audio.SetRoutedThroughMixer(music, true);
    m_audio.SetVolume(music, 0.5f);
    ASSERT_TRUE(m_audio.Play(music, m_music));
    m_audio.SetMute(effects, true);
    ASSERT_TRUE(m_audio.PlayOneShot(ended, m_kill));
    // Takes the 0.4 s shot on the last source past its end, while the shots started below are
    // still in flight at the handover.
    m_audio.Update(0.5f);
    ASSERT_TRUE(m_audio.PlayOneShot(effects, m_kill, 0.25f));
    ASSERT_TRUE(m_audio.PlayOneShot(gone, m_victory));
    // Taken at the next Play, so the new backend's main clip loops although the flag is off now.
    m_audio.SetLoop(music, false);
    // Leaves a gap in the ids. The target has to keep that gap for the later source to have the
    // same id in both.
    m_audio.DestroySource(gone);
    m_audio.SetMixerVolumeDb(-6.f);
    m_audio.PauseAll(true);

    NullAudio to;
    ASSERT_TRUE(m_audio.HandOver(to));
    EXPECT_TRUE(to.paused());
    EXPECT_FLOAT_EQ(to.mixerVolumeDb(), -6.f);
    EXPECT_FALSE(to.HasSource(gone));
    EXPECT_EQ(to.playingClip(music), "Music");
    EXPECT_FALSE(to.looping(music));
    EXPECT_TRUE(to.routed(music));
    EXPECT_FLOAT_EQ(to.volume(music), 0.5f);
    EXPECT_TRUE(to.muted(effects));
    EXPECT_EQ(to.playingOneShots(effects), 1);
    // Only what still plays is started in the target, so its own record has two entries: the main
    // clip, then the one-shot with its scale of 0.25.
    ASSERT_EQ(to.plays().size(), 2u);
    EXPECT_FLOAT_EQ(to.plays()[1].volumeScale, 0.25f);
    EXPECT_FALSE(to.IsPlaying(ended)) << "a one-shot past its length is not started again";
    // The main clip took the loop flag it was started with.
    to.PauseAll(false);
    to.Update(5.f);
    EXPECT_EQ(to.playingClip(music), "Music");
    // Sources made afterwards get new ids in both.
    EXPECT_EQ(to.CreateSource(), ended + 1);

    // A backend that already has sources numbers them differently: nothing is handed over.
    NullAudio used;
    // This source takes the first id, so the handover cannot get the id 1 that it needs and
    // returns false.
    used.CreateSource();
    LogCapture log;
    EXPECT_FALSE(m_audio.HandOver(used));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "where 1 was expected"));
}

TEST(AudioBackendTest, FactoryGivesTheNullBackendWhenAsked) {
    std::unique_ptr<AudioBackend> audio = CreateAudioBackend(AudioBackendKind::Null);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->kind(), AudioBackendKind::Null);
    int first = audio->CreateSource();
    // Ids start at 1 or above, which leaves 0 free to mean no source.
    EXPECT_GE(first, 1);
    EXPECT_NE(audio->CreateSource(), first);
}

} // namespace
} // namespace qs
