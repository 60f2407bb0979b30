// The game run headless against hostile files in its data directory and on its command line:
// directories, FIFOs, links out of the data directory and a file-size limit. Each run must end by
// itself with exit 0, say what is wrong in one error line, and leave what a link points to alone.

#include "tests/app/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

enum class Kind { Directory, Fifo, LinkOutside, FullAfter16KiB };

struct HostileCase {
    const char* label;
    Kind kind;
    // A file of the data directory, "--flag" for a file given on the command line, or "assets/NAME"
    // for a file of a copy of the packaged data the run is pointed at.
    const char* file;
    // The one error line the run must give.
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const HostileCase& c) {
    return out << c.label;
}

class HostileFiles : public ::testing::TestWithParam<HostileCase> {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("qs-hostile-" + std::to_string(getpid()) + "-" + GetParam().label);
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        std::ofstream(dir / "outside.txt") << "kept\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Make(Kind kind, const fs::path& path) {
        switch (kind) {
        case Kind::Directory: fs::create_directory(path); break;
        case Kind::Fifo: EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0); break;
        case Kind::LinkOutside: fs::create_symlink(dir / "outside.txt", path); break;
        case Kind::FullAfter16KiB: std::ofstream(path) << std::string(20 * 1024, '\n'); break;
        }
        return path;
    }

    qs::test::RunResult Play(const std::string& args, const std::string& limit = "") {
        fs::path trace = dir / "trace.jsonl";
        // A run that blocked would be ended by the timeout and fail on its exit code.
        std::string cmd = limit + "timeout -s KILL 60 " + QS_GAME_BINARY + " --headless --frames 150 --data-dir " +
                          (dir / "data").string() + " --trace " + trace.string() + " " + args;
        return qs::test::RunGame("sh -c '" + cmd + "'", trace, dir / "out.txt");
    }
};

// Error lines on the console: under a file-size limit the trace file itself stops early.
int CountErrors(const std::string& output, const std::string& text) {
    int count = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("error: ") && line.find(text) != std::string::npos)
            ++count;
    return count;
}

TEST_P(HostileFiles, TheGameSaysWhatIsWrongOnceAndPlaysOn) {
    const HostileCase& c = GetParam();
    std::string args;
    std::string limit;
    std::string file = c.file;
    if (file.starts_with("--")) {
        fs::path path = Make(c.kind, dir / "given");
        args = file + " " + path.string();
    } else if (file.starts_with("assets/")) {
        fs::copy(fs::path(QS_SOURCE_DIR) / "assets", dir / "assets", fs::copy_options::recursive);
        fs::remove(dir / file);
        Make(c.kind, dir / file);
        limit = "QUIETSTEP_ASSETS=" + (dir / "assets").string() + " ";
    } else {
        Make(c.kind, dir / "data" / file);
    }
    if (c.kind == Kind::FullAfter16KiB)
        limit = "ulimit -f 16; ";
    qs::test::RunResult run = Play(args, limit);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(CountErrors(run.output, c.expected), 1) << run.output;
    // The game got past its start-up and played its frames.
    EXPECT_FALSE(run.Events("scene_loaded").empty()) << run.output;
    std::ifstream outside(dir / "outside.txt");
    std::string text((std::istreambuf_iterator<char>(outside)), {});
    EXPECT_EQ(text, "kept\n") << "written through a link";
}

const HostileCase kCases[] = {
    {"SettingsDirectory", Kind::Directory, "settings.json", "settings: cannot read"},
    {"SettingsFifo", Kind::Fifo, "settings.json", "settings.json: a FIFO, not a regular file"},
    {"SettingsLink", Kind::LinkOutside, "settings.json", "settings.json: a symbolic link"},
    {"ConsentDirectory", Kind::Directory, "consent.json", "consent: cannot read"},
    {"ConsentFifo", Kind::Fifo, "consent.json", "consent.json: a FIFO, not a regular file"},
    {"EventsDirectory", Kind::Directory, "events.jsonl", "analytics: cannot append"},
    {"EventsFifo", Kind::Fifo, "events.jsonl", "analytics: cannot append"},
    {"EventsLink", Kind::LinkOutside, "events.jsonl", "events.jsonl: a symbolic link"},
    // Both recorders fail to append; the line comes once in all.
    {"EventsOnAFullDevice", Kind::FullAfter16KiB, "events.jsonl", "analytics: cannot append"},
    {"StoreLink", Kind::LinkOutside, "prefs.sqlite", "prefs.sqlite is a symbolic link"},
    {"StoreJournalLink", Kind::LinkOutside, "prefs.sqlite-wal", "prefs.sqlite-wal is a symbolic link"},
    {"StoreShmLink", Kind::LinkOutside, "prefs.sqlite-shm", "prefs.sqlite-shm is a symbolic link"},
    // The store's shared-memory file grows past the limit at open: a reported error, not SIGXFSZ.
    {"StoreUnderAFileSizeLimit", Kind::FullAfter16KiB, "notes.txt", "store: cannot open"},
    {"AdsSettingsDirectory", Kind::Directory, "--ads-settings", "ads: "},
    {"AdsSettingsFifo", Kind::Fifo, "--ads-settings", "a FIFO, not a regular file"},
    {"RemoteConfigFifo", Kind::Fifo, "--remote-config", "a FIFO, not a regular file"},
    // The packaged data is read as it is in an APK, which holds regular files only.
    {"PackagedLevelFifo", Kind::Fifo, "assets/levels/level3.json", "level3.json: a FIFO, not a regular file"},
    {"PackagedLevelLink", Kind::LinkOutside, "assets/levels/level3.json", "level3.json: a symbolic link"},
    {"PackagedAdUnitsDirectory", Kind::Directory, "assets/ads/ad_units.json",
     "ads: cannot read the ad-unit settings"},
    {"PackagedRemoteSettingsFifo", Kind::Fifo, "assets/remoteconfig/default.json", "a FIFO, not a regular file"},
};

INSTANTIATE_TEST_SUITE_P(EveryFile, HostileFiles, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Command-line files that stop the run before it starts: refused at once with exit 2, never waited on.
TEST(HostileCommandLineFiles, AFifoIsRefusedWithoutWaiting) {
    fs::path dir = fs::temp_directory_path() / ("qs-hostile-cli-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    for (const char* flag : {"--script", "--level", "--trace", "--record"}) {
        SCOPED_TRACE(flag);
        std::string cmd = std::string("timeout -s KILL 60 ") + QS_GAME_BINARY + " --headless --frames 5 --data-dir " +
                          (dir / "data").string() + " " + flag + " " + (dir / "fifo").string();
        qs::test::RunResult run = qs::test::RunGame(cmd, dir / "none.jsonl", dir / "out.txt");
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("not a regular file"), std::string::npos) << run.output;
    }
    fs::remove_all(dir);
}

// A kill while the font cache is written leaves its part behind; the next launch removes it.
TEST(StaleTemporaryFiles, AreRemovedAtStart) {
    fs::path dir = fs::temp_directory_path() / ("qs-stale-part-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    fs::path part = dir / "data" / ("font-atlas.cache." + std::to_string(gone) + ".part");
    std::ofstream(part) << std::string(1 << 20, 'x');
    std::string cmd = std::string(QS_GAME_BINARY) + " --headless --frames 2 --data-dir " + (dir / "data").string();
    qs::test::RunResult run = qs::test::RunGame(cmd, dir / "none.jsonl", dir / "out.txt");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(fs::exists(part));
    fs::remove_all(dir);
}

} // namespace
