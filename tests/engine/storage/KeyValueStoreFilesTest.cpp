// The store against its files: a device that fills up under it, and links in its place.

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/engine/storage/StoreTestDirectory.h"
#include "tests/tools/InChild.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qs {
namespace {

// Runs body in a child, whose file-size limit and log stay its own; returns its exit code. A full
// device's journal takes longer than a single file, so the child has longer before its alarm.
int InChild(const std::function<int()>& body) {
    return test::InChild(body, 20);
}

TEST(KeyValueStoreFiles, AFullDeviceIsSaidOnceForAllTheKeysItRefuses) {
    StoreTestDirectory dir;
    const auto path = dir.path() / KeyValueStore::kFileName;
    int code = InChild([&] {
        Log::SetConsoleEnabled(false);
        KeyValueStore store;
        if (store.Open(path) != StoreOpenResult::Opened || !store.SetInt("Coins", 1))
            return 1;
        // What a full device does to the journal: every write past the limit fails.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{256 * 1024, 256 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(300 * 1024, 'x');
        LogCapture log;
        // A win writes three keys.
        for (const char* key : {"Coins", "Level", "Missions"})
            if (store.SetString(key, big))
                return 2;
        if (log.Count(LogLevel::Error, "store: cannot write") != 1)
            return 3;
        // Room again: the next failure is news and is said again.
        if (!store.SetInt("Coins", 2))
            return 4;
        if (store.SetString("Level", big) || log.Count(LogLevel::Error, "store: cannot write") != 2)
            return 5;
        return 0;
    });
    EXPECT_EQ(code, 0);
}

TEST(KeyValueStoreFiles, ALinkInTheStoresPlaceIsNotWrittenThrough) {
    StoreTestDirectory dir;
    const auto target = dir.path() / "elsewhere";
    for (const char* name : {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm"}) {
        SCOPED_TRACE(name);
        std::ofstream(target) << "kept\n";
        std::filesystem::create_symlink(target, dir.path() / name);
        LogCapture log;
        KeyValueStore store;
        EXPECT_EQ(store.Open(dir.path() / KeyValueStore::kFileName), StoreOpenResult::InMemory);
        EXPECT_TRUE(store.SetInt("Coins", 5));
        EXPECT_EQ(log.Count(LogLevel::Error, std::string(name) + " is a symbolic link"), 1);
        std::ifstream in(target);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept\n");
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove(entry.path());
    }
}

} // namespace
} // namespace qs
