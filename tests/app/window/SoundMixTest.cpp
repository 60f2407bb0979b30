// The mix as the player hears it, read back from SDL's disk audio driver (16-bit samples at the
// rate and channels the device opened with): the level's music alone, a guard's shots and a
// takedown over it, each as peak and RMS in dBFS; the effects stand at least 6 dB above the
// music, nothing reaches full scale, and a full-screen ad over the menu is digital silence until
// it closes. Each run prints its figures.

#include "tests/app/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

namespace qs {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::RunResult;

struct Level {
    double peakDb = -200, rmsDb = -200;
};

std::ostream& operator<<(std::ostream& out, const Level& l) {
    return out << "peak " << l.peakDb << " dBFS, RMS " << l.rmsDb << " dBFS";
}

double Db(double share) {
    return share > 0 ? 20.0 * std::log10(share) : -200.0;
}

// The output file with where its first sample falls in game time.
struct Output {
    std::vector<int16_t> samples;
    double perSecond = 0;
    int channels = 0;
    double start = 0;

    double seconds() const { return perSecond > 0 ? double(samples.size()) / perSecond : 0; }
    Level Measure(double from, double to) const {
        const size_t a = size_t(std::clamp(from, 0.0, seconds()) * perSecond) & ~size_t{1};
        const size_t b = size_t(std::clamp(to, 0.0, seconds()) * perSecond) & ~size_t{1};
        Level level;
        if (b <= a)
            return level;
        double sum = 0, peak = 0;
        for (size_t i = a; i < b; ++i) {
            sum += double(samples[i]) * samples[i];
            peak = std::max(peak, std::abs(double(samples[i])));
        }
        level.peakDb = Db(peak / 32768.0);
        level.rmsDb = Db(std::sqrt(sum / double(b - a)) / 32768.0);
        return level;
    }
    // The loudest `width` seconds that start near `at` (output seconds): an effect whose game time
    // is known only to a frame or two of real time.
    Level Loudest(double at, double width) const {
        Level best;
        for (double from = at - 0.1; from < at + 0.25; from += 0.005) {
            Level l = Measure(from, from + width);
            if (l.rmsDb > best.rmsDb)
                best = l;
        }
        return best;
    }
    bool anyFullScale() const {
        return std::any_of(samples.begin(), samples.end(), [](int16_t v) { return v == 32767 || v == -32768; });
    }
};

// The power mean of levels in dB.
double MeanDb(const std::vector<Level>& levels) {
    double sum = 0;
    for (const Level& l : levels)
        sum += std::pow(10.0, l.rmsDb / 10.0);
    return levels.empty() ? -200.0 : 10.0 * std::log10(sum / double(levels.size()));
}

class SoundMix : public testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        // Kept after the run, beside the test, so the file can be listened to.
        dir = fs::current_path() / "sound_mix_out" / testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }

    RunResult Play(const std::string& args) {
        const fs::path trace = dir / "trace.jsonl";
        const std::string cmd = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + (dir / "out.raw").string() + " " +
                                QS_GAME_BINARY + " --device-memory 2000 --data-dir " + (dir / "data").string() +
                                " --trace " + trace.string() + " " + args;
        return test::RunGame(cmd, trace, dir / "out.txt");
    }
    static std::string Source(const std::string& name) {
        return (fs::path(QS_SOURCE_DIR) / name).string();
    }
    Output Read(const RunResult& run) {
        Output out;
        int rate = 0, channels = 0;
        std::regex opened(R"(audio: SDL audio open on 'disk', (\d+) Hz, (\d+) channels)");
        std::regex ahead(R"(audio: the output has run for ([0-9.]+) s)");
        for (auto& line : run.Events("log")) {
            std::smatch m;
            const std::string text = line["text"];
            if (std::regex_search(text, m, opened)) {
                rate = std::stoi(m[1]);
                channels = std::stoi(m[2]);
            }
            if (std::regex_search(text, m, ahead))
                out.start = std::max(0.0, line["t"].get<double>() - std::stod(m[1]));
        }
        EXPECT_GT(rate, 0) << "the disk audio driver was not opened:\n" << run.output;
        out.perSecond = double(rate) * channels;
        out.channels = channels;
        const fs::path raw = dir / "out.raw";
        std::ifstream in(raw, std::ios::binary);
        out.samples.resize(fs::exists(raw) ? fs::file_size(raw) / sizeof(int16_t) : 0);
        in.read(reinterpret_cast<char*>(out.samples.data()), std::streamsize(out.samples.size() * sizeof(int16_t)));
        return out;
    }
    // Output seconds of each effect the trace says was played: where the output stood then, which
    // holds even when the device's thread falls behind real time; else its game time.
    static std::vector<double> Heard(const RunResult& run, const Output& out, const std::string& clip) {
        std::vector<double> at;
        for (auto& line : run.Events("sound"))
            if (line["clip"] == clip)
                at.push_back(line.contains("output_frame") && out.perSecond > 0
                                 ? line["output_frame"].get<double>() * out.channels / out.perSecond
                                 : line["t"].get<double>() - out.start);
        return at;
    }
};

TEST_F(SoundMix, ShotsAndTheTakedownStandSixDecibelsAboveTheLevelMusic) {
    struct Case {
        const char* what;
        std::string args;
        const char* clip;
    } cases[] = {
        {"a guard's shots",
         "--frames 400 --level " + Source("tests/app/window/shot_level.json") + " --script " +
             Source("tests/app/window/shot.txt"),
         "GunShot"},
        {"a takedown",
         "--frames 300 --level " + Source("tests/app/window/window_level.json") + " --script " +
             Source("tests/app/window/kill_guard.txt"),
         "Kill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "data");
        fs::remove(dir / "out.raw");
        RunResult run = Play(c.args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const Output out = Read(run);
        std::vector<double> at = Heard(run, out, c.clip);
        ASSERT_FALSE(at.empty()) << run.output;
        ASSERT_GT(out.seconds(), at.front() + 0.5) << "the audio file stops too early";
        // An effect played in the run's last half second may be cut off by the end of the file,
        // whose device stops with the game: only whole ones are measured.
        std::erase_if(at, [&](double t) { return t + 0.5 >= out.seconds(); });
        // The music alone: from when it has faded in to just before the first effect.
        const Level music = out.Measure(0.5, at.front() - 0.15);
        ASSERT_GT(at.front() - 0.15, 0.9) << "too little music before the first effect to measure";
        std::vector<Level> effects;
        for (double t : at)
            effects.push_back(out.Loudest(t, 0.15));
        const double effectDb = MeanDb(effects);
        std::cout << c.what << ": music alone " << music << "; " << effects.size() << " x " << c.clip
                  << " over it, RMS " << effectDb << " dBFS (first: " << effects.front() << "); "
                  << effectDb - music.rmsDb << " dB above" << std::endl;
        EXPECT_GT(music.rmsDb, -40.0) << "the level's music is not heard";
        EXPECT_GE(effectDb - music.rmsDb, 6.0);
        for (const Level& e : effects)
            EXPECT_LT(e.peakDb, 0.0);
        EXPECT_FALSE(out.anyFullScale());
    }
}

TEST_F(SoundMix, AFullScreenAdOverTheMenuIsSilentUntilItCloses) {
    // The first launch: the privacy answer, the start-up ad closed, then the menu's gift, which is
    // a rewarded ad that plays out and closes by itself.
    const fs::path script = dir / "gift.txt";
    std::ofstream(script) << "ads all all fill\nwait 2\nclick Accept\nclick AdCloseButton\nwait 300\n"
                             "click GiftButton\nwait 700\n";
    RunResult run = Play("--scene 0 --frames 1300 --script " + script.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Output out = Read(run);
    int heldAt = 0, freedAt = 0;
    for (auto& line : run.Events("app_hold"))
        if (line["reason"] == "fullscreen_ad")
            (line["held"] == true ? heldAt : freedAt) = line["frame"].get<int>();
    ASSERT_GT(freedAt, heldAt);
    // The longest stretch of digital silence once the menu's music has begun.
    size_t first = 0;
    while (first < out.samples.size() && out.samples[first] == 0)
        ++first;
    size_t longest = 0, longestAt = 0;
    for (size_t i = first, run0 = 0; i < out.samples.size(); ++i) {
        run0 = out.samples[i] == 0 ? run0 + 1 : 0;
        if (run0 > longest) {
            longest = run0;
            longestAt = i + 1 - run0;
        }
    }
    const double silent = double(longest) / out.perSecond;
    const double silentFrom = double(longestAt) / out.perSecond;
    // Frames run at 60 a second at most, so the ad was up at least this long.
    const double shown = (freedAt - heldAt) / 60.0;
    const Level before = out.Measure(silentFrom - 1.0, silentFrom);
    const Level after = out.Measure(silentFrom + silent + 0.1, silentFrom + silent + 1.1);
    std::cout << "menu music before the ad " << before << "; silence for " << silent << " s from " << silentFrom
              << " s of output, the ad up for " << freedAt - heldAt << " frames (" << shown
              << " s at 60 a second); after it " << after << std::endl;
    EXPECT_GE(silent, shown - 0.3);
    EXPECT_GT(before.rmsDb, -40.0);
    EXPECT_GT(after.rmsDb, -40.0);
    EXPECT_FALSE(out.anyFullScale());
}

} // namespace
} // namespace qs
