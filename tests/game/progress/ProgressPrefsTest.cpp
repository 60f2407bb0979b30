/*
 * Pins down how player progress, missions, character selection and sound switches are kept in the
 * key-value store: which keys each operation writes, in what order, and what an absent key reads
 * as. The fixture hooks an in-memory store up to the preference classes and logs each reported
 * write as a key and value pair. Tests then call the static accessors and compare either the
 * values read back or that log. Limits and odd stored values are set directly, bypassing the
 * accessors under test.
 */
#include "engine/core/Engine.h"
#include "engine/storage/Prefs.h"
#include "game/progress/GameDataPrefs.h"
#include "game/progress/MissionsPrefs.h"
#include "game/progress/PlayerSelectionPrefs.h"
#include "game/progress/SoundManagerPrefs.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qs {
namespace {

// Gives each test a fresh engine, store and write log, so no value carries over from one test to
// the next.
class ProgressPrefsTest : public testing::Test {
protected:
    // Owns the store's hook-up and the write listener; both go with it.
    Engine m_engine;
    // The store has to be in place before any accessor runs. The listener turns both views into
    // strings, so the log does not depend on the caller's buffers.
    void SetUp() override {
        Services::Current().Borrow<KeyValueStore>(m_store);
        Prefs::SetWriteListener(
            [this](std::string_view key, std::string_view value) { m_writes.emplace_back(key, value); });
    }

    KeyValueStore m_store;
    std::vector<std::pair<std::string, std::string>> m_writes;
};

// Literal key strings, used both to prove that nothing was stored and to empty the store between
// cases. A new preference key must be added here, or neither check covers it.
const char* const kAllKeys[] = {
    "TotalCurrency",
    "Level",
    "Tutorial",
    "KillCount",
    "CompleteLevelCount",
    "Mission1",
    "Mission2",
    "TotalPlayerPlayerUnlock",
    "SelectedPlayer",
    "TryPlayer",
    "VFX",
    "Music",
    "DateTimePref",
    "PrivacyPolicySet",
};

struct DefaultCase {
    const char* name;
    // A common int signature lets one table hold the plain getters and the bool ones, which are
    // wrapped in a cast; 1 then means audible.
    std::function<int()> read;
    int expected;
};

// Level and both mission tiers start at 1, while the counts and selections start at 0. Reading a
// default must not store it, because other code can tell a fresh install by the missing key.
TEST_F(ProgressPrefsTest, FreshInstallReadsTheDefaultsAndWritesNothing) {
    const DefaultCase cases[] = {
        {"GetTotalLevel", GameDataPrefs::GetTotalLevel, 1},
        {"Mission1Count", MissionsPrefs::Mission1Count, 1},
        {"Mission2Count", MissionsPrefs::Mission2Count, 1},
        {"GetKillCount", MissionsPrefs::GetKillCount, 0},
        {"GetCompleteLevelCount", MissionsPrefs::GetCompleteLevelCount, 0},
        {"TotalPlayerUnlock", PlayerSelectionPrefs::TotalPlayerUnlock, 0},
        {"GetSelectedPlayer", PlayerSelectionPrefs::GetSelectedPlayer, 0},
        {"TotalPlayerTry", PlayerSelectionPrefs::TotalPlayerTry, 0},
        {"GetVFXMute (audible)", [] { return int(SoundManagerPrefs::GetVFXMute()); }, 1},
        {"GetMusicMute (audible)", [] { return int(SoundManagerPrefs::GetMusicMute()); }, 1},
    };
    for (const DefaultCase& c : cases) {
        EXPECT_EQ(c.read(), c.expected) << c.name;
    }
    // The free spin, the tutorial and the privacy notice all hang on absent keys.
    for (const char* key : kAllKeys) {
        EXPECT_FALSE(Prefs::HasKey(key)) << key;
    }
    EXPECT_TRUE(m_writes.empty());
}

struct WriteCase {
    const char* name;
    std::function<void()> call;
    // Compared as a whole, so the order of the writes counts, as do extra or missing ones.
    std::vector<std::pair<std::string, std::string>> writes;
};

// Cases start from an empty store, so the increments count from the defaults: Level goes from 1 to
// 2, KillCount from 0 to 1. Completing a mission writes the raised tier first and the zeroed
// counter second.
TEST_F(ProgressPrefsTest, EachOperationWritesItsOwnKeys) {
    const std::vector<WriteCase> cases = {
        {"IncrementTotalLevel", GameDataPrefs::IncrementTotalLevel, {{"Level", "2"}}},
        {"AddKillCount", MissionsPrefs::AddKillCount, {{"KillCount", "1"}}},
        {"AddCompleteLevelCount", MissionsPrefs::AddCompleteLevelCount, {{"CompleteLevelCount", "1"}}},
        {"Mission1Complete", MissionsPrefs::Mission1Complete, {{"Mission1", "2"}, {"KillCount", "0"}}},
        {"Mission2Complete",
         MissionsPrefs::Mission2Complete,
         {{"Mission2", "2"}, {"CompleteLevelCount", "0"}}},
        {"IncreamentTotalPlayerUnlock",
         PlayerSelectionPrefs::IncreamentTotalPlayerUnlock,
         {{"TotalPlayerPlayerUnlock", "1"}}},
        {"SetSelectedPlayer", [] { PlayerSelectionPrefs::SetSelectedPlayer(3); }, {{"SelectedPlayer", "3"}}},
        {"SetTryPlayer", [] { PlayerSelectionPrefs::SetTryPlayer(4); }, {{"TryPlayer", "4"}}},
        {"SetVFXMute(true)", [] { SoundManagerPrefs::SetVFXMute(true); }, {{"VFX", "1"}}},
        {"SetVFXMute(false)", [] { SoundManagerPrefs::SetVFXMute(false); }, {{"VFX", "0"}}},
        {"SetMusicMute(true)", [] { SoundManagerPrefs::SetMusicMute(true); }, {{"Music", "1"}}},
        {"SetMusicMute(false)", [] { SoundManagerPrefs::SetMusicMute(false); }, {{"Music", "0"}}},
    };
    for (const WriteCase& c : cases) {
        // Removing the keys keeps each expectation independent of the cases that ran before it.
        for (const char* key : kAllKeys) {
            m_store.DeleteKey(key);
        }
        // Cleared after the deletions, so nothing they might report is counted as a write of the
        // case.
        m_writes.clear();
        c.call();
        EXPECT_EQ(m_writes, c.writes) << c.name;
    }
}

TEST_F(ProgressPrefsTest, CountersAddOneEachAndAreNotCapped) {
    for (int i = 0; i < 5; ++i) {
        GameDataPrefs::IncrementTotalLevel();
        MissionsPrefs::AddCompleteLevelCount();
        PlayerSelectionPrefs::IncreamentTotalPlayerUnlock();
    }
    // Five steps from a default of 1 give 6; the other two counters start at 0 and give 5.
    EXPECT_EQ(GameDataPrefs::GetTotalLevel(), 6);
    EXPECT_EQ(MissionsPrefs::GetCompleteLevelCount(), 5);
    EXPECT_EQ(PlayerSelectionPrefs::TotalPlayerUnlock(), 5);

    // Close to the 32-bit maximum but still 647 below it, so the next step must add one as usual
    // and not stop early.
    Prefs::SetInt(GameDataPrefs::Level, 2147483000);
    GameDataPrefs::IncrementTotalLevel();
    EXPECT_EQ(GameDataPrefs::GetTotalLevel(), 2147483001);
}

// A step past the maximum of a signed int would be undefined behaviour, so the counters must hold
// their value there.
TEST_F(ProgressPrefsTest, CountersStopAtTheTopOfTheirThirtyTwoBits) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        std::string_view key;
        std::function<void()> add;
        std::function<int()> read;
    };
    const Case cases[] = {
        {GameDataPrefs::Level, GameDataPrefs::IncrementTotalLevel, GameDataPrefs::GetTotalLevel},
        {MissionsPrefs::KillCount, MissionsPrefs::AddKillCount, MissionsPrefs::GetKillCount},
        {MissionsPrefs::CompleteLevelCount, MissionsPrefs::AddCompleteLevelCount,
         MissionsPrefs::GetCompleteLevelCount},
        {PlayerSelectionPrefs::TotalPlayerPlayerUnlock, PlayerSelectionPrefs::IncreamentTotalPlayerUnlock,
         PlayerSelectionPrefs::TotalPlayerUnlock},
    };
    for (const Case& c : cases) {
        // Starting one below the maximum, the first add reaches it and the second must leave it
        // unchanged.
        Prefs::SetInt(c.key, kMax - 1);
        c.add();
        EXPECT_EQ(c.read(), kMax) << c.key;
        c.add();
        EXPECT_EQ(c.read(), kMax) << c.key;
    }
    // A mission's tier is raised by completing the mission and not by a plain add, so its limit is
    // checked separately.
    Prefs::SetInt(MissionsPrefs::Mission1, kMax);
    MissionsPrefs::Mission1Complete();
    EXPECT_EQ(MissionsPrefs::Mission1Count(), kMax);
}

// Seven kills drop to 0 on the claim; nothing is carried over to the next tier.
TEST_F(ProgressPrefsTest, ClaimingAMissionRaisesTheTierAndDropsTheSurplus) {
    for (int i = 0; i < 7; ++i) {
        MissionsPrefs::AddKillCount();
    }
    MissionsPrefs::AddCompleteLevelCount();
    MissionsPrefs::Mission1Complete();
    EXPECT_EQ(MissionsPrefs::Mission1Count(), 2);
    EXPECT_EQ(MissionsPrefs::GetKillCount(), 0);
    // The other mission is untouched.
    EXPECT_EQ(MissionsPrefs::Mission2Count(), 1);
    EXPECT_EQ(MissionsPrefs::GetCompleteLevelCount(), 1);

    // The second claim finds the count already at 0 and still raises the tier, from 2 to 3.
    // Mission2Complete does not check progress, so its caller must.
    MissionsPrefs::Mission2Complete();
    MissionsPrefs::Mission2Complete();
    EXPECT_EQ(MissionsPrefs::Mission2Count(), 3);
    EXPECT_EQ(MissionsPrefs::GetCompleteLevelCount(), 0);
}

// Neither setter limits its value: an index of 42 or -1 comes back as given, and whoever uses it
// has to check the range.
TEST_F(ProgressPrefsTest, SelectionValuesAreStoredUnchecked) {
    PlayerSelectionPrefs::SetSelectedPlayer(42);
    PlayerSelectionPrefs::SetTryPlayer(-1);
    EXPECT_EQ(PlayerSelectionPrefs::GetSelectedPlayer(), 42);
    EXPECT_EQ(PlayerSelectionPrefs::TotalPlayerTry(), -1);
}

struct MuteCase {
    // No value stands for an absent key, which is a different case from a stored 0.
    std::optional<int> stored;
    bool audible;
};

// Despite their names, the getters return true when sound is audible. Exactly 1 mutes; an absent
// key, 0, 2 and -1 all leave the sound on.
TEST_F(ProgressPrefsTest, OnlyAStoredOneMutes) {
    const MuteCase cases[] = {{std::nullopt, true}, {0, true}, {1, false}, {2, true}, {-1, true}};
    for (std::string_view key : {SoundManagerPrefs::VFX, SoundManagerPrefs::Music}) {
        auto get =
            key == SoundManagerPrefs::VFX ? SoundManagerPrefs::GetVFXMute : SoundManagerPrefs::GetMusicMute;
        for (const MuteCase& c : cases) {
            m_store.DeleteKey(key);
            if (c.stored) {
                // Written straight to the store, because the bool setters can produce nothing but
                // 0 and 1.
                m_store.SetInt(key, *c.stored);
            }
            EXPECT_EQ(get(), c.audible)
                << key << " stored " << (c.stored ? std::to_string(*c.stored) : "absent");
        }
    }
    // Setter and getter have opposite senses: passing true stores 1, after which the getter
    // returns false.
    SoundManagerPrefs::SetVFXMute(true);
    SoundManagerPrefs::SetMusicMute(false);
    EXPECT_FALSE(SoundManagerPrefs::GetVFXMute());
    EXPECT_TRUE(SoundManagerPrefs::GetMusicMute());
}

} // namespace
} // namespace qs
