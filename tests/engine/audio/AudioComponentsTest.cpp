/*
 * Drives audio sources, a mixer and the audio system through a real engine and reads the outcome
 * back from a silent backend that keeps what it was told. The fixture installs that backend in its
 * engine, so a call on a component can be checked under the component's source id. That id is 0
 * until the component wakes, which is why several tests care whether a setting comes before or
 * after waking. Destroying an object takes effect in a later frame, so those tests run one before
 * they look.
 */
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qs {
namespace {

// Makes a clip of constant samples at 44100 a second; 0.4 seconds gives 17640 of them.
AudioClipPtr Clip(const std::string& name, float seconds) {
    return AudioClip::FromSamples(name, std::vector<float>(static_cast<std::size_t>(seconds * 44100), 0.1f));
}

// Installs the test's backend in the engine made just before it; it goes with that engine.
struct BackendScope {
    // The backend is lent, not handed over, so the caller must keep it alive as long as the engine
    // uses it.
    explicit BackendScope(AudioBackend& backend) { Services::Current().Borrow<AudioBackend>(backend); }
};

class AudioComponentsTest : public testing::Test {
protected:
    // The order of these members matters: the backend is made before the engine and destroyed
    // after it, and the scope needs an engine to install into.
    NullAudio m_audio;
    Engine m_engine;
    BackendScope m_scope{m_audio};
    AudioClipPtr m_kill = Clip("Kill", 0.4f);
    AudioClipPtr m_music = Clip("Music", 2.f);

    // The engine owns the source. Outside a batch it is awake on return and already has its
    // backend id.
    AudioSource& AddSource(const std::string& name = "Speaker") {
        return m_engine.CreateGameObject(name).AddComponent<AudioSource>();
    }
};

TEST_F(AudioComponentsTest, OneShotIsRecordedOnceOnItsOwnSource) {
    GameObject& speaker = m_engine.CreateGameObject("Speaker");
    AudioSource& effects = speaker.AddComponent<AudioSource>();
    AudioSource& music = speaker.AddComponent<AudioSource>();
    ASSERT_NE(effects.sourceId(), music.sourceId());

    effects.PlayOneShot(m_kill, 0.5f);
    // A play repeated by the frame would show in the counts below, and the 0.4 second clip
    // outlasts a frame of 1/60 second.
    m_engine.Frame(1.f / 60);

    EXPECT_EQ(m_audio.PlayCount(effects.sourceId(), "Kill"), 1);
    EXPECT_EQ(m_audio.PlayCount(music.sourceId(), "Kill"), 0);
    ASSERT_EQ(m_audio.plays().size(), 1u);
    EXPECT_FLOAT_EQ(m_audio.plays()[0].volumeScale, 0.5f);
    EXPECT_TRUE(effects.isPlaying());
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(AudioComponentsTest, SettingsReachTheBackendWhetherSetBeforeOrAfterWaking) {
    // Set on an inactive object: the component has no backend source until it wakes.
    GameObject& sleeping = m_engine.CreateGameObject("Sleeping");
    sleeping.SetActive(false);
    AudioSource& early = sleeping.AddComponent<AudioSource>();
    early.SetMute(true);
    early.SetLoop(true);
    // Above the range on purpose: 2 must arrive as 1, both in the component and in the backend.
    early.SetVolume(2.f);
    early.outputToMixer = true;
    EXPECT_EQ(early.sourceId(), 0);
    sleeping.SetActive(true);
    ASSERT_NE(early.sourceId(), 0);

    AudioSource& late = AddSource();
    late.SetMute(true);
    late.SetLoop(true);
    late.SetVolume(2.f);
    late.outputToMixer = true;
    late.clip = m_music;
    late.Play();

    for (AudioSource* source : {&early, &late}) {
        int id = source->sourceId();
        EXPECT_TRUE(m_audio.muted(id));
        EXPECT_TRUE(m_audio.looping(id));
        EXPECT_FLOAT_EQ(m_audio.volume(id), 1.f);
        EXPECT_FLOAT_EQ(source->volume(), 1.f);
    }
    EXPECT_TRUE(m_audio.routed(late.sourceId()));
    // Muting brings the gain to 0 while the volume stays 1, so unmuting needs no volume restored.
    EXPECT_FLOAT_EQ(m_audio.Gain(late.sourceId()), 0.f);

    late.SetMute(false);
    EXPECT_FALSE(m_audio.muted(late.sourceId()));
}

TEST_F(AudioComponentsTest, PlayOnAwakePlaysTheClipWhenEnabled) {
    // The batch holds back waking until EndBatch. Without it the source would wake inside
    // AddSource, before its clip and playOnAwake are set.
    m_engine.BeginBatch();
    AudioSource& source = AddSource();
    source.clip = m_music;
    source.playOnAwake = true;
    m_engine.EndBatch();

    EXPECT_EQ(m_audio.PlayCount(source.sourceId(), "Music"), 1);
    EXPECT_EQ(m_audio.playingClip(source.sourceId()), "Music");
}

TEST_F(AudioComponentsTest, DeactivatingTheObjectStopsItsMainClip) {
    AudioSource& source = AddSource();
    source.clip = m_music;
    source.Play();
    ASSERT_TRUE(source.isPlaying());

    source.gameObject().SetActive(false);

    EXPECT_EQ(m_audio.playingClip(source.sourceId()), "");
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioComponentsTest, DestroyFreesTheBackendSource) {
    AudioSource& source = AddSource();
    // Kept by value, because the component must not be read once the frame has removed it.
    int id = source.sourceId();
    ASSERT_TRUE(m_audio.HasSource(id));

    m_engine.Destroy(source.gameObject());
    m_engine.Frame(1.f / 60);

    EXPECT_FALSE(m_audio.HasSource(id));
}

TEST_F(AudioComponentsTest, CloneGetsABackendSourceOfItsOwn) {
    AudioSource& original = AddSource();
    // Set before cloning, so the clone's own backend source has to receive the copied setting.
    original.SetMute(true);
    GameObject& copy = m_engine.Instantiate(original.gameObject());
    AudioSource* cloned = copy.GetComponent<AudioSource>();
    ASSERT_NE(cloned, nullptr);

    EXPECT_NE(cloned->sourceId(), original.sourceId());
    EXPECT_TRUE(m_audio.muted(cloned->sourceId()));
    m_engine.Destroy(copy);
    m_engine.Frame(1.f / 60);
    EXPECT_TRUE(m_audio.HasSource(original.sourceId()));
}

TEST_F(AudioComponentsTest, PlayWithoutAClipLogsAndPlaysNothing) {
    AudioSource& source = AddSource();
    // The capture must exist before the calls whose messages it checks.
    LogCapture log;
    source.Play();
    source.PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "audio: Play on \"Speaker\" without a clip"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "audio: PlayOneShot on \"Speaker\" without a clip"));
    EXPECT_TRUE(m_audio.plays().empty());
}

TEST_F(AudioComponentsTest, MixerVolumeDrivesTheBackendAndUnknownNamesAreRefused) {
    AudioMixer mixer;
    // This parameter is exposed from the start and is a level in decibels: -80 is an amplitude of
    // 10^(-80/20), or 0.0001.
    EXPECT_TRUE(mixer.SetFloat("volume", -80.f));
    EXPECT_FLOAT_EQ(m_audio.mixerVolumeDb(), -80.f);
    float value = 1.f;
    EXPECT_TRUE(mixer.GetFloat("volume", value));
    EXPECT_FLOAT_EQ(value, -80.f);

    LogCapture log;
    // A refused name logs once for the set and once for the get, and leaves the caller's value as
    // it was.
    EXPECT_FALSE(mixer.SetFloat("x", 3.f));
    EXPECT_FALSE(mixer.GetFloat("x", value));
    EXPECT_EQ(log.Count(LogLevel::Error, "audio: mixer has no exposed parameter \"x\""), 2);
    EXPECT_FLOAT_EQ(value, -80.f);

    // Once exposed, a name is accepted, but it does not touch the backend's volume.
    mixer.ExposeParameter("x");
    EXPECT_TRUE(mixer.SetFloat("x", 3.f));
    EXPECT_FLOAT_EQ(m_audio.mixerVolumeDb(), -80.f);
}

TEST_F(AudioComponentsTest, SystemStepsTheBackendOnRealTimeOncePerFrame) {
    m_engine.AddSystem<AudioSystem>();
    // With game time stopped, 30 frames of 1/60 second must still add up to 0.5. Scaled time would
    // give 0, and two steps a frame would give 1.
    Time::SetTimeScale(0.f);
    m_engine.RunFrames(30);
    EXPECT_NEAR(m_audio.time(), 0.5, 1e-4);
}

TEST(AudioSourceBackend, FallsBackToASilentBackend) {
    // Takes away any backend, so that the source has to come up with one itself.
    Services::Current().Provide<AudioBackend>(nullptr);
    EXPECT_EQ(AudioSource::backend().kind(), AudioBackendKind::Null);
}

} // namespace
} // namespace qs
