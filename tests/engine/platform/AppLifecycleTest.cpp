// The app sent to the background and brought back: the game and its sound stand still, the store
// file alone holds every committed value, the pause hook hears both ways once, and whatever else
// holds the game still does after the return.

#include "engine/audio/NullAudio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/AppHold.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/EngineSetup.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace qs::test {
namespace {

namespace fs = std::filesystem;

// Counts its updates, so a test sees whether the game's frames ran.
class Counter : public Behaviour<Counter> {
    QS_COMPONENT(Counter)
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

// The int under `key` in the store file alone, read from a copy without its write-ahead log.
int ValueInFileAlone(const fs::path& store, const fs::path& dir, const char* key) {
    const fs::path copy = dir / "copy.sqlite";
    fs::copy_file(store, copy, fs::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM store WHERE key = ?1", -1, &statement, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

struct AppBackground : ::testing::Test {
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        dir = fs::path(::testing::TempDir()) / ("lifecycle-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_NE(store.Open(dir / KeyValueStore::kFileName), StoreOpenResult::InMemory);
        EngineSetupDef def;
        def.audio = &audio;
        def.store = &store;
        def.systems = 0;
        engine = CreateEngine(def);
        counter = &engine->CreateGameObject("Game").AddComponent<Counter>();
        AppLifecycle::OnPause.AddListener([this](bool paused) { heard.push_back(paused); });
        engine->RunFrames(1);
    }
    void TearDown() override {
        engine.reset();
        fs::remove_all(dir);
    }

    fs::path dir;
    KeyValueStore store;
    NullAudio audio;
    std::unique_ptr<Engine> engine;
    Counter* counter = nullptr;
    std::vector<bool> heard;
};

TEST_F(AppBackground, TheBackgroundStopsTimeAndSoundAndLeavesEveryValueInTheStoreFile) {
    Prefs::SetInt("TotalCurrency", 2030);
    const fs::path file = dir / KeyValueStore::kFileName;
    // Committed, but still only in the write-ahead log.
    ASSERT_NE(ValueInFileAlone(file, dir, "TotalCurrency"), 2030);
    const float time = Time::time();
    const int updates = counter->updates;

    AppLifecycle::EnterBackground();
    AppLifecycle::EnterBackground();
    EXPECT_TRUE(AppLifecycle::inBackground());
    EXPECT_TRUE(engine->held());
    EXPECT_TRUE(audio.paused());
    EXPECT_EQ(ValueInFileAlone(file, dir, "TotalCurrency"), 2030);
    EXPECT_EQ(fs::file_size(dir / "prefs.sqlite-wal"), 0u);
    engine->RunFrames(120);
    EXPECT_EQ(Time::time(), time);
    EXPECT_EQ(counter->updates, updates);

    AppLifecycle::EnterForeground();
    AppLifecycle::EnterForeground();
    EXPECT_FALSE(AppLifecycle::inBackground());
    EXPECT_FALSE(engine->held());
    EXPECT_FALSE(audio.paused());
    engine->RunFrames(30);
    EXPECT_NEAR(Time::time() - time, 0.5f, 1e-4);
    EXPECT_EQ(counter->updates, updates + 30);
    // Once each way, however often the platform says it.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(Prefs::GetInt("TotalCurrency"), 2030);
}

TEST_F(AppBackground, AFullScreenAdStillHoldsTheGameAfterTheReturn) {
    struct Case {
        const char* name;
        // The ad goes up before the app goes to the background, or while it is there.
        bool adFirst;
    } cases[] = {{"ad, then background", true}, {"background, then ad", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.adFirst)
            AppHold::Raise(HoldReason::FullScreenAd);
        AppLifecycle::EnterBackground();
        if (!c.adFirst)
            AppHold::Raise(HoldReason::FullScreenAd);
        AppLifecycle::EnterForeground();
        EXPECT_TRUE(engine->held());
        EXPECT_TRUE(audio.paused());
        AppHold::Lower(HoldReason::FullScreenAd);
        EXPECT_FALSE(engine->held());
        EXPECT_FALSE(audio.paused());
    }
}

TEST_F(AppBackground, ACheckpointInsideATransactionIsRefusedWithALine) {
    std::vector<std::string> errors;
    const int sink = Log::AddSink([&errors](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error)
            errors.emplace_back(text);
    });
    store.Begin("a purchase");
    EXPECT_FALSE(store.Checkpoint());
    store.End();
    Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("store: cannot checkpoint"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("a purchase"), std::string::npos) << errors[0];
    EXPECT_TRUE(store.Checkpoint());
}

} // namespace
} // namespace qs::test
