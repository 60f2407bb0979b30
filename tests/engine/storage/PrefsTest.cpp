/*
 * Checks that Prefs, a set of static calls, passes its reads and writes to whichever KeyValueStore
 * the current Services hold. The fixture lends its own store before each test, so a test can write
 * through Prefs and look in the store directly. The other tests take that store away, or listen to
 * the writes as they pass.
 */
#include "engine/storage/Prefs.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qs {
namespace {

class PrefsTest : public testing::Test {
protected:
    // Owns the store's hook-up and the write listener; both go with it.
    Engine m_engine;
    void SetUp() override { Services::Current().Borrow<KeyValueStore>(m_store); }

    KeyValueStore m_store;
};

TEST_F(PrefsTest, WritesReachTheCurrentStore) {
    Prefs::SetInt("Level", 3);
    Prefs::SetString("Tutorial", "true");
    EXPECT_EQ(m_store.GetInt("Level"), 3);
    EXPECT_EQ(m_store.GetString("Tutorial"), "true");
    EXPECT_EQ(Prefs::GetInt("Level", 1), 3);
    EXPECT_EQ(Prefs::GetString("Tutorial"), "true");
    EXPECT_TRUE(Prefs::HasKey("Tutorial"));
    Prefs::DeleteKey("Tutorial");
    EXPECT_FALSE(Prefs::HasKey("Tutorial"));
}

TEST_F(PrefsTest, WithoutAStoreTheBuiltInOneServes) {
    // Taking the lent store away leaves Prefs to its fallback. That one is not the fixture's, so
    // the test deletes its own key at the end.
    Services::Current().Provide<KeyValueStore>(nullptr);
    Prefs::SetInt("OnlyInDefault", 5);
    EXPECT_EQ(Prefs::GetInt("OnlyInDefault"), 5);
    EXPECT_FALSE(m_store.HasKey("OnlyInDefault"));
    Prefs::DeleteKey("OnlyInDefault");
}

TEST_F(PrefsTest, WriteListenerSeesEveryWriteInOrder) {
    std::vector<std::pair<std::string, std::string>> seen;
    Prefs::SetWriteListener([&](std::string_view key, std::string_view value) {
        seen.emplace_back(key, value);
        // The value is already in the store when the listener hears of it.
        EXPECT_TRUE(Prefs::HasKey(key));
    });
    Prefs::SetInt("KillCount", -12);
    Prefs::SetString("DateTimePref", "-8584035796854775808");
    // A read is not reported, so it adds nothing to the list.
    Prefs::GetInt("KillCount");
    // An empty listener ends the reports, so the write of 1 below goes unheard. It also lets go of
    // the lambda before the local list it refers to is gone.
    Prefs::SetWriteListener({});
    Prefs::SetInt("KillCount", 1);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                        {"KillCount", "-12"}, {"DateTimePref", "-8584035796854775808"}}));
}

} // namespace
} // namespace qs
