/*
 * Runs the scene's sound manager against a silent audio backend and checks what it plays, mutes
 * and stores. The fixture lends the engine a store and the backend, and Build creates the toggles,
 * a button and the manager and then runs one frame so the manager can start. Tests put stored
 * settings in place before Build, then click, play or advance time in 60ths of a second. Results
 * are read from the backend's play log and mute flags, the mixer's level and the store.
 */
#include "game/shell/SoundManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/storage/Prefs.h"
#include "game/progress/SoundManagerPrefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace qs::test {
namespace {

// Constant samples at 44100 per second, so the sample count sets the length: 0.5 s is 22050
// samples. The length matters because music restarts are timed by it.
AudioClipPtr Clip(const std::string& name, float seconds) {
    return AudioClip::FromSamples(name, std::vector<float>(static_cast<std::size_t>(seconds * 44100), 0.1f));
}

// Installs the test's backend in the engine made just before it; it goes with that engine.
struct BackendScope {
    // Does its work in a constructor so that it runs while the fixture's members are being built,
    // before SetUp adds the audio system.
    explicit BackendScope(AudioBackend& backend) { Services::Current().Borrow<AudioBackend>(backend); }
};

// A scene's sound manager with its two toggles, a mixer and a button, as content builds it.
struct SoundFixture : ::testing::Test {
    KeyValueStore store; // in memory
    NullAudio audio;
    // Declared after the store and the backend it borrows, so it is destroyed before them.
    Engine engine;
    // Must follow both audio and engine, since members are built in the order of declaration.
    BackendScope scope{audio};
    AudioMixerPtr mixer = std::make_shared<AudioMixer>();
    // This and the three pointers below are null until Build, and a second Build points them at
    // new objects.
    SoundManager* sound = nullptr;
    Toggle* vfxToggle = nullptr;
    Toggle* musicToggle = nullptr;
    Button* button = nullptr;
    AudioClipPtr click = Clip("Click", 0.1f);

    void SetUp() override {
        Services::Current().Borrow<KeyValueStore>(store);
        engine.AddSystem<AudioSystem>();
    }

    // Builds the scene, lets `configure` set the manager's fields, then runs the first frame.
    void Build(const std::function<void(SoundManager&)>& configure = {}) {
        // The fields are filled in before the batch ends and the first frame runs, so the manager
        // starts with its final configuration.
        engine.BeginBatch();
        vfxToggle = &engine.CreateGameObject("VFXToggle").AddComponent<Toggle>();
        musicToggle = &engine.CreateGameObject("MusicToggle").AddComponent<Toggle>();
        button = &engine.CreateGameObject("PlayButton").AddComponent<Button>();
        sound = &engine.CreateGameObject("SoundManager").AddComponent<SoundManager>();
        sound->VFXToggle = vfxToggle;
        sound->MusicToggle = musicToggle;
        sound->audioMixer = mixer;
        sound->VFXs = {SoundList{"Click", click, 0.8f}};
        sound->buttonAddListeners = {ButtonAddListeners{"Click", {Ref<Button>(button)}}};
        // An empty std::function would throw if called, so a plain Build() skips this step.
        if (configure)
            configure(*sound);
        engine.EndBatch();
        engine.Frame(1.f / 60);
    }
    // Rounds to whole frames, since truncating a float product could lose one; 0.4 s becomes 24
    // frames.
    void Frames(float seconds) { engine.RunFrames(static_cast<int>(std::lround(seconds * 60))); }

    // The manager creates both sources itself, so these ids can be asked for only after Build.
    int vfx() const { return sound->VFX->sourceId(); }
    int music() const { return sound->Music->sourceId(); }
    float mixerDb() const {
        // Starts at a level the tests do not expect; if the parameter were not found and the value
        // left alone, a comparison with 0 or -80 would fail.
        float value = 1.f;
        mixer->GetFloat("volume", value);
        return value;
    }
};

TEST_F(SoundFixture, FreshInstallShowsBothOnAndWritesNothing) {
    std::vector<std::string> writes;
    // Installed before Build to catch writes made during start-up as well.
    Prefs::SetWriteListener([&](std::string_view key, std::string_view) { writes.emplace_back(key); });
    // Mixer and toggles begin in the opposite state, so the test passes only if the manager
    // actively sets them. The toggles are changed without notification, which keeps the setup
    // itself from storing anything.
    mixer->SetFloat("volume", -80.f); // left there by a previous scene
    Build([&](SoundManager&) {
        vfxToggle->SetIsOnWithoutNotify(false);
        musicToggle->SetIsOnWithoutNotify(false);
    });

    EXPECT_TRUE(vfxToggle->isOn());
    EXPECT_TRUE(musicToggle->isOn());
    EXPECT_FALSE(audio.muted(vfx()));
    EXPECT_FALSE(audio.muted(music()));
    EXPECT_FLOAT_EQ(mixerDb(), 0.f);
    EXPECT_FLOAT_EQ(audio.mixerVolumeDb(), 0.f);
    EXPECT_TRUE(writes.empty());
    EXPECT_FALSE(store.HasKey("VFX"));
    EXPECT_FALSE(store.HasKey("Music"));
}

// The effects source comes first and the music source second. Neither is routed through the mixer,
// so muting them has to happen on the sources themselves.
TEST_F(SoundFixture, BuildsTwoQuietSourcesOnItsOwnObject) {
    Build();
    auto sources = sound->gameObject().GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0], sound->VFX.get());
    EXPECT_EQ(sources[1], sound->Music.get());
    for (AudioSource* source : sources) {
        EXPECT_FALSE(source->playOnAwake);
        EXPECT_FALSE(source->loop());
        EXPECT_FLOAT_EQ(source->reverbZoneMix, 0.f);
        EXPECT_FALSE(audio.routed(source->sourceId()));
    }
}

// A stored 1 means off. The mixer follows the effects setting alone: -80 dB when effects are off,
// 0 dB when just the music is.
TEST_F(SoundFixture, StoredSettingsAreShownAndApplied) {
    struct Case {
        const char* name;
        int vfxStored;
        int musicStored;
        bool vfxOn;
        bool musicOn;
        float mixer;
    };
    const Case cases[] = {
        {"effects off", 1, 0, false, true, -80.f},
        {"music off", 0, 1, true, false, 0.f},
        {"both off", 1, 1, false, false, -80.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.SetInt("VFX", c.vfxStored);
        store.SetInt("Music", c.musicStored);
        SoundManager::instance.Reset();
        Build();
        EXPECT_EQ(vfxToggle->isOn(), c.vfxOn);
        EXPECT_EQ(musicToggle->isOn(), c.musicOn);
        EXPECT_EQ(audio.muted(vfx()), !c.vfxOn);
        EXPECT_EQ(audio.muted(music()), !c.musicOn);
        EXPECT_FLOAT_EQ(mixerDb(), c.mixer);
        // Showing a setting on its toggle must not write back a different one.
        EXPECT_EQ(store.GetInt("VFX"), c.vfxStored);
        EXPECT_EQ(store.GetInt("Music"), c.musicStored);
        // The frame lets the destruction finish. The next Build needs the old manager gone,
        // because a manager that finds another one in place removes its own object.
        engine.Destroy(sound->gameObject());
        engine.Frame(1.f / 60);
    }
}

TEST_F(SoundFixture, EffectsToggleStoresMutesAndDrivesTheMixer) {
    Build();
    vfxToggle->Click();
    // The fallback of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(store.GetInt("VFX", -1), 1);
    EXPECT_TRUE(audio.muted(vfx()));
    EXPECT_FALSE(audio.muted(music()));
    EXPECT_FLOAT_EQ(audio.mixerVolumeDb(), -80.f);

    vfxToggle->Click();
    EXPECT_EQ(store.GetInt("VFX", -1), 0);
    EXPECT_FALSE(audio.muted(vfx()));
    EXPECT_FLOAT_EQ(audio.mixerVolumeDb(), 0.f);
}

// The music switch mutes its own source and leaves the effects source, the mixer and the VFX key
// untouched.
TEST_F(SoundFixture, MusicToggleMutesOnlyTheMusic) {
    Build();
    musicToggle->Click();
    EXPECT_EQ(store.GetInt("Music", -1), 1);
    EXPECT_TRUE(audio.muted(music()));
    EXPECT_FALSE(audio.muted(vfx()));
    EXPECT_FLOAT_EQ(audio.mixerVolumeDb(), 0.f);
    EXPECT_FALSE(store.HasKey("VFX"));

    musicToggle->Click();
    EXPECT_EQ(store.GetInt("Music", -1), 0);
    EXPECT_FALSE(audio.muted(music()));
}

TEST_F(SoundFixture, MissingTogglesAreSkipped) {
    Build([](SoundManager& s) {
        s.VFXToggle = nullptr;
        s.MusicToggle = nullptr;
    });
    EXPECT_FALSE(audio.muted(vfx()));
    // The toggle still exists in the scene, but the manager was not given it, so a click stores
    // nothing.
    vfxToggle->Click();
    EXPECT_FALSE(store.HasKey("VFX"));
}

// Repeats come from a timed check and not from the source's loop flag. Each check takes the first
// automatic entry again, so C is not reached.
TEST_F(SoundFixture, OneAutomaticTrackRepeatsAfterItsLength) {
    AudioClipPtr a = Clip("A", 0.5f);
    AudioClipPtr c = Clip("C", 0.5f);
    Build([&](SoundManager& s) {
        s.WillLoop = true;
        s.Musics = {MusicList{a, true}, MusicList{c, true}};
    });
    EXPECT_EQ(audio.PlayCount(music(), "A"), 1);
    EXPECT_FALSE(sound->Music->loop());

    // Starts at ~0.017 s and again at each 0.5 s after that.
    Frames(0.4f);
    EXPECT_EQ(audio.PlayCount(music(), "A"), 1);
    EXPECT_EQ(audio.playingClip(music()), "A");
    // Now about 1.22 s in: restarts near 0.52 s and 1.02 s bring the count to three, and the next
    // is not due until about 1.52 s.
    Frames(0.8f);
    EXPECT_EQ(audio.PlayCount(music(), "A"), 3);
    EXPECT_EQ(audio.playingClip(music()), "A");
    EXPECT_EQ(audio.PlayCount(music(), "C"), 0);
    EXPECT_EQ(sound->currentMusic, 0);
}

// Passing over X plays B at once but also leaves a second check pending 0.1 s later, which
// restarts B near 0.12 s.
TEST_F(SoundFixture, SkippedEntryAddsOneRestartATenthLater) {
    AudioClipPtr x = Clip("X", 0.5f);
    AudioClipPtr b = Clip("B", 1.f);
    Build([&](SoundManager& s) {
        s.WillLoop = true;
        s.Musics = {MusicList{x, false}, MusicList{b, true}};
    });
    EXPECT_EQ(audio.PlayCount(music(), "B"), 1);
    EXPECT_EQ(sound->currentMusic, 1);

    Frames(0.05f);
    EXPECT_EQ(audio.PlayCount(music(), "B"), 1);
    Frames(0.1f);
    EXPECT_EQ(audio.PlayCount(music(), "B"), 2);
    EXPECT_EQ(sound->currentMusic, 1);
    // Two repeat schedules from then on, one track length apart each.
    Frames(1.f);
    // By about 1.17 s one schedule has fired near 1.02 s and the other near 1.12 s, adding two
    // plays to the earlier two.
    EXPECT_EQ(audio.PlayCount(music(), "B"), 4);
    EXPECT_EQ(audio.PlayCount(music(), "X"), 0);
}

// Without WillLoop even the first play is left out, not just the repeats, although the track is
// marked automatic.
TEST_F(SoundFixture, NoMusicWithoutWillLoop) {
    Build([&](SoundManager& s) { s.Musics = {MusicList{Clip("A", 0.5f), true}}; });
    Frames(1.f);
    EXPECT_TRUE(audio.plays().empty());
}

// With no entry to settle on, the check must end after one error and leave no call pending;
// otherwise each skipped entry would schedule further checks.
TEST_F(SoundFixture, ListWithoutAutomaticTrackStopsInsteadOfMultiplying) {
    // Created before Build because the error is logged while the manager starts.
    LogCapture log;
    Build([&](SoundManager& s) {
        s.WillLoop = true;
        s.Musics = {MusicList{Clip("X", 0.5f), false}, MusicList{Clip("Y", 0.5f), false}};
    });
    Frames(1.f);
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_FALSE(sound->IsInvoking("CheckAndPlayMusic"));
    EXPECT_EQ(log.Count(LogLevel::Error, "sound: no music track is marked to play automatically"), 1);
}

// Names are matched with case, and the first entry wins along with its own volume. The total of
// three plays shows that kill and Nothing were ignored.
TEST_F(SoundFixture, NamedEffectPlaysTheFirstMatchOnly) {
    AudioClipPtr first = Clip("First", 0.1f);
    AudioClipPtr second = Clip("Second", 0.1f);
    Build([&](SoundManager& s) {
        s.VFXs = {SoundList{"Kill", first, 0.5f}, SoundList{"Kill", second, 1.f}};
    });
    for (int i = 0; i < 3; ++i)
        sound->PlaySound("Kill");
    sound->PlaySound("kill");
    sound->PlaySound("Nothing");

    EXPECT_EQ(audio.PlayCount(vfx(), "First"), 3);
    EXPECT_EQ(audio.PlayCount(vfx(), "Second"), 0);
    ASSERT_EQ(audio.plays().size(), 3u);
    EXPECT_FLOAT_EQ(audio.plays()[0].volumeScale, 0.5f);
}

TEST_F(SoundFixture, OneShotIsTraced) {
    std::vector<nlohmann::json> lines;
    // Collects sound events alone, as other trace lines may arrive while the scene is built.
    int sink = Trace::AddSink([&](const nlohmann::json& line) {
        if (line["event"] == "sound")
            lines.push_back(line);
    });
    Build();
    sound->PlaySound(Clip("Kill", 0.2f));
    // The sink refers to the local vector, so it has to be removed before that goes out of scope.
    Trace::RemoveSink(sink);

    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["clip"], "Kill");
    EXPECT_EQ(lines[0]["source"], "VFX");
}

// The button is linked to the effect through the list set in Build; a count of one also shows that
// a single listener was attached.
TEST_F(SoundFixture, ButtonClickPlaysItsEffectOnce) {
    Build();
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(audio.PlayCount(vfx(), "Click"), 1);
    EXPECT_EQ(audio.PlayCount(music(), "Click"), 0);
}

// The jingle is still started on the music source, but that source is muted, so its gain is 0. The
// mixer falls to -80 dB even though effects are switched on.
TEST_F(SoundFixture, GameEndWithMusicOffIsSilentAndStillDropsTheMixer) {
    store.SetInt("Music", 1);
    Build([&](SoundManager& s) {
        s.VictorySound = Clip("Victory", 1.f);
        s.FailedSound = Clip("Failed", 1.f);
    });
    // Confirms the starting level, so the drop checked below can be put down to GameEnd.
    ASSERT_FLOAT_EQ(audio.mixerVolumeDb(), 0.f);

    sound->GameEnd(true);

    EXPECT_EQ(audio.PlayCount(music(), "Victory"), 1);
    EXPECT_EQ(audio.PlayCount(music(), "Failed"), 0);
    EXPECT_FALSE(audio.looping(music()));
    EXPECT_FLOAT_EQ(audio.Gain(music()), 0.f);
    EXPECT_FLOAT_EQ(mixerDb(), -80.f);
    EXPECT_FLOAT_EQ(audio.mixerVolumeDb(), -80.f);
}

TEST_F(SoundFixture, SecondManagerRemovesItsObject) {
    Build();
    engine.BeginBatch();
    GameObject& other = engine.CreateGameObject("SoundManager2");
    other.AddComponent<SoundManager>();
    engine.EndBatch();
    // The tracked reference becomes empty when the object is destroyed; the plain reference must
    // not be used after the next frame.
    Ref<GameObject> second(other);
    engine.Frame(1.f / 60);

    // The later manager gives way and takes its whole object with it, while the first stays
    // registered and alive.
    EXPECT_FALSE(second);
    EXPECT_EQ(SoundManager::instance.get(), sound);
    EXPECT_TRUE(sound->gameObject().alive());
}

TEST_F(SoundFixture, NewSceneManagerTakesOverOnceTheOldOneIsGone) {
    Build();
    engine.Destroy(sound->gameObject());
    engine.Frame(1.f / 60);
    // The shared instance empties itself once its object is gone, so the next manager registers
    // normally and is not treated as a duplicate.
    EXPECT_FALSE(SoundManager::instance);

    Build();
    EXPECT_EQ(SoundManager::instance.get(), sound);
}

} // namespace
} // namespace qs::test
