// The music's mix beside the scene's sound manager: the track plays at its bed level, dips under a
// shot or a takedown at once, holds, comes back over the release, and is left
// alone by clicks; the end jingles play at full volume; the switches still mute as before.

#include "game/shell/MusicMix.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "game/shell/SoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace qs::test {
namespace {

AudioClipPtr Clip(const std::string& name, float seconds) {
    return AudioClip::FromSamples(name, std::vector<float>(static_cast<std::size_t>(seconds * 44100), 0.1f));
}

struct MusicMixFixture : ::testing::Test {
    KeyValueStore store;
    NullAudio audio;
    Engine engine;
    SoundManager* sound = nullptr;
    MusicMix* mix = nullptr;
    AudioClipPtr track = Clip("Track", 20.f);
    AudioClipPtr shot = Clip("GunShot", 0.3f);
    AudioClipPtr click = Clip("Click", 0.05f);
    AudioClipPtr jingle = Clip("Victory", 2.f);

    void SetUp() override {
        Services::Current().Borrow<KeyValueStore>(store);
        Services::Current().Borrow<AudioBackend>(audio);
        engine.AddSystem<AudioSystem>();
        engine.BeginBatch();
        auto& o = engine.CreateGameObject("SoundManager");
        sound = &o.AddComponent<SoundManager>();
        sound->WillLoop = true;
        sound->Musics = {MusicList{track, true}};
        sound->VictorySound = jingle;
        sound->audioMixer = std::make_shared<AudioMixer>();
        mix = &o.AddComponent<MusicMix>();
        mix->duckedBy = {shot};
        engine.EndBatch();
        engine.Frame(1.f / 60);
    }
    float musicVolume() const { return audio.volume(sound->Music->sourceId()); }
    void Seconds(float s) { engine.RunFrames(static_cast<int>(std::lround(s * 60))); }
};

TEST_F(MusicMixFixture, TheTrackDipsAtOnceUnderAShotAndComesBackAfterTheRelease) {
    const float bed = mix->bedVolume;
    EXPECT_FLOAT_EQ(musicVolume(), bed);
    const float down = bed * DecibelsToGain(mix->duckDb);

    // A click leaves the music as it is.
    sound->PlaySound(click);
    EXPECT_FLOAT_EQ(musicVolume(), bed);

    // Down at once, in the frame of the shot.
    audio.ClearPlays();
    sound->PlaySound(shot);
    ASSERT_EQ(audio.plays().size(), 1u);
    EXPECT_NEAR(musicVolume(), down, 1e-4f);

    struct Moment {
        float after;
        float volume;
    } moments[] = {
        {mix->holdSeconds - 0.05f, down},
        {mix->holdSeconds + mix->releaseSeconds / 2.f, (down + bed) / 2.f},
        {mix->holdSeconds + mix->releaseSeconds + 0.05f, bed},
    };
    float elapsed = 0.f;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.after);
        Seconds(m.after - elapsed);
        elapsed = m.after;
        EXPECT_NEAR(musicVolume(), m.volume, 0.02f);
    }
}

TEST_F(MusicMixFixture, TheJinglePlaysAtFullVolumeAndTheSwitchStillMutes) {
    sound->GameEnd(true);
    Seconds(0.1f);
    EXPECT_FLOAT_EQ(musicVolume(), 1.f);
    sound->MusicToggle = nullptr;
    sound->Music->SetMute(true);
    Seconds(0.1f);
    EXPECT_EQ(audio.Gain(sound->Music->sourceId()), 0.f);
}

} // namespace
} // namespace qs::test
