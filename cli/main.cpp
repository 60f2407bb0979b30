/*
 * Turns the command line into an AppOptions and then runs the level check, the bot or the game.
 * Most whole numbers arrive as text and are checked after CLI11 has finished, so their messages
 * can name the option and its range. The checks share one error string: the first failure fills
 * it, the later checks then stand aside, and the program prints it and leaves with status 2 before
 * a recording is opened or a game started.
 */
#include "app/DeviceClock.h"
#include "app/GameApp.h"
#include "tools/levels/BotCommand.h"
#include "tools/levels/LevelCheckCommand.h"
#include "tools/replay/InputRecorder.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// A whole decimal number within [low, high], or nothing with `error` saying what was expected.
template <class T>
std::optional<T> ParseWhole(const std::string& name, const std::string& text, T low, T high,
                            std::string& error) {
    T value{};
    const char* end = text.data() + text.size();
    // Parsing stops at the first character that is no digit: "12x" gives 12 with `rest` on the
    // "x", so it is refused because `rest` is not the end. A number too large for T comes back as
    // an error code, not as a wrapped value.
    auto [rest, code] = std::from_chars(text.data(), end, value);
    // from_chars takes no "+" and, for an unsigned type, no "-": both are refused with the rest.
    if (text.empty() || code != std::errc() || rest != end || value < low || value > high) {
        error = name + ": expected a whole number from " + std::to_string(low) + " to " +
                std::to_string(high) + ", not \"" + text + "\"";
        return std::nullopt;
    }
    return value;
}

} // namespace

int main(int argc, char** argv) {
    qs::AppOptions options;
    CLI::App cli{"Quietstep: a one-finger stealth game"};
    // Kept as text so that an option left out is an empty string, which the checks below skip,
    // leaving the default in AppOptions alone.
    std::string frames, seed, scene, width, height, dropContext;
    cli.add_flag("--headless", options.headless, "Run the game loop without a window, 1/60 s per frame");
    cli.add_option("--frames", frames, "Frames to run, then quit (needed headless)");
    cli.add_option("--seed", seed,
                   "Seed of the random source, 0 to 2^64-1; a headless run replays exactly, and so does a "
                   "--record recording played with its seed (a window's own frame times vary, so its runs "
                   "without one do not)");
    cli.add_option("--data-dir", options.dataDir,
                   "Where progress is kept (default $XDG_DATA_HOME/quietstep)");
    cli.add_option("--scene", scene,
                   "Build index of the first scene: 0 boot, 1 menu, 2 tutorial, 2+n level n");
    cli.add_option("--trace", options.trace, "Write one JSON line per notable event to this file");
    cli.add_option("--script", options.script, "Play input from this script (see docs/script.md)");
    bool windowed = false;
    cli.add_flag("--windowed", windowed, "Open in a window (the default)");
    cli.add_flag("--fullscreen", options.fullscreen, "Open full screen");
    cli.add_option("--width", width,
                   "Window width in points, 90 to 8192 (default: 540 x 960, smaller where the screen is)");
    cli.add_option("--height", height, "Window height in points, 160 to 8192");
    std::string screen, safeArea, dpi;
    cli.add_option("--screen", screen,
                   "The headless screen, WxH in pixels, 90 to 8192 a side (default: a script's own, else "
                   "540x960)");
    cli.add_option("--safe-area", safeArea,
                   "Pixels of the screen's edges that a notch or a gesture bar covers: TOP,BOTTOM,LEFT,RIGHT");
    cli.add_option("--dpi", dpi,
                   "The display's density in dots per inch, 50 to 1000 (default: the phone's, 96 on a desktop)");
    cli.add_option("--screenshot", options.screenshot,
                   "Write a PNG of frame N (with --frames N, in a window: the headless run draws nothing)");
    cli.add_flag("--mute", options.mute, "No sound output");
    bool noFirebase = false;
    cli.add_flag("--no-firebase", noFirebase, "Play as a device without Firebase's dependencies");
    cli.add_option("--network", options.network,
                   "What the device reports about its network (default: ask it)")
        ->check(CLI::IsMember({"online", "offline"}));
    cli.add_option("--device-memory", options.deviceMemoryMiB,
                   "The RAM the device reports free, in MiB, for the ads' memory gate (default: ask it)")
        ->check(CLI::Range(1, 1 << 20));
    cli.add_option("--level", options.level, "Play this level file (see docs/levels.md) instead of --scene");
    cli.add_option("--ads-settings", options.adsSettings,
                   "Simulated ad networks from this file (see docs/ads.md)");
    cli.add_option("--ads-fill", options.adsFill, "Share of ad loads that fill, for every network and format")
        ->check(CLI::Range(0.f, 1.f));
    cli.add_option("--ads-latency", options.adsLatency, "Seconds the ad networks take to answer a load")
        ->check(CLI::Range(0.f, 60.f));
    cli.add_flag("--no-ads", options.noAds, "No ad networks at all: no ad ever loads");
    std::vector<std::string> checkLevels;
    // The option itself is kept because the vector is empty both when --check-levels is missing
    // and when it names no files; only count() tells the two apart.
    auto* check =
        cli.add_option("--check-levels", checkLevels,
                       "Check these level files (all of the build list when none are named), then quit")
            ->expected(0, -1);
    bool bot = false;
    cli.add_flag("--bot", bot, "Let the bot play the --level file or --scene headless and print how it went");
    cli.add_option(
        "--remote-config", options.remoteConfig,
        "Fetch the remote settings from this http:// URL or file (default: settings.json, then built in)");
    cli.add_option(
        "--now", options.now,
        "Start the device clock at this local date-time, e.g. 2026-03-14T09:30:00 (Z or +hh:mm for "
        "another zone); it runs on with the game");
    std::string record;
    cli.add_option("--record", record,
                   "Write the pointer input, with every frame's time, to this file as an input script that "
                   "--script replays frame for frame (see docs/script.md)");
    // For trying by hand what a phone does to the GL context when its surface goes; not in --help.
    cli.add_option("--drop-gl-context-at", dropContext,
                   "Destroy the GL context before frame N and rebuild the renderer in a new one")
        ->group("");
    // Returns from main here for --help and for whatever CLI11 itself refuses, such as an unknown
    // option or a value outside a Range check.
    CLI11_PARSE(cli, argc, argv);
    // Comes before the checks below, so a level check runs without looking at the ranges of the
    // other options.
    if (check->count() > 0)
        return qs::LevelCheckCommand::Run(checkLevels, std::cout);
    // With both flags given, --windowed wins, in whichever order they stand.
    if (windowed)
        options.fullscreen = false;
    options.firebase = !noFirebase;

    std::string error;
    constexpr int kIntMax = std::numeric_limits<int>::max();
    // Writes `out` only for a number inside the inclusive range. Empty text leaves the default in
    // place, and an earlier error makes the call do nothing, so the message that gets printed is
    // the first one. Several calls can therefore follow each other without a test between them.
    auto whole = [&](const char* name, const std::string& text, int low, int high, int& out) {
        if (text.empty() || !error.empty())
            return;
        if (auto value = ParseWhole<int>(name, text, low, high, error))
            out = *value;
    };
    whole("--frames", frames, 0, kIntMax, options.frames);
    whole("--scene", scene, 0, kIntMax, options.scene);
    whole("--width", width, 90, 8192, options.width);
    whole("--height", height, 160, 8192, options.height);
    whole("--drop-gl-context-at", dropContext, 1, kIntMax, options.dropGlContextAtFrame);
    if (!screen.empty() && error.empty()) {
        // Splits at the first "x": "1080x2400" gives "1080" and "2400". A second "x" would stay in
        // the height part, where ParseWhole refuses it.
        const size_t x = screen.find('x');
        if (!options.headless)
            error = "--screen: a window's screen is the window; give --width and --height instead";
        else if (x == std::string::npos)
            error = "--screen: expected WxH, e.g. 1080x2400, not \"" + screen + "\"";
        else {
            whole("--screen width", screen.substr(0, x), 90, 8192, options.screenWidth);
            whole("--screen height", screen.substr(x + 1), 90, 8192, options.screenHeight);
        }
    }
    if (!safeArea.empty() && error.empty()) {
        std::vector<std::string> parts;
        // Cuts the text at each comma: "80,0,0,0" gives four parts. The loop ends after the part
        // that has no comma behind it, so a trailing comma adds one more, empty part.
        for (size_t from = 0;;) {
            const size_t comma = safeArea.find(',', from);
            // For the last part `comma` is npos, and the huge count that results makes substr take
            // all that is left.
            parts.push_back(safeArea.substr(from, comma - from));
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
        if (parts.size() != 4)
            error = "--safe-area: expected TOP,BOTTOM,LEFT,RIGHT in pixels, not \"" + safeArea + "\"";
        const char* names[] = {"--safe-area top", "--safe-area bottom", "--safe-area left", "--safe-area right"};
        // A wrong number of parts has already set the error, so this loop runs only with exactly
        // four and the index stays within `names`.
        for (size_t i = 0; i < parts.size() && error.empty(); ++i) {
            // Starts at 0 for each edge, so an empty part means no inset: "80,,," covers 80 pixels
            // at the top and nothing elsewhere.
            int inset = 0;
            whole(names[i], parts[i], 0, 4096, inset);
            options.safeArea[i] = static_cast<float>(inset);
        }
    }
    if (!dpi.empty() && error.empty()) {
        // Stays 0 when the text is refused; that 0 reaches options.dpi but goes no further, as the
        // error ends the program below.
        int value = 0;
        whole("--dpi", dpi, 50, 1000, value);
        options.dpi = static_cast<float>(value);
    }
    if (!seed.empty() && error.empty()) {
        // Parsed apart from the others because `whole` works in int, while a seed may use all 64
        // bits: 18446744073709551615 is still accepted.
        if (auto value = ParseWhole<std::uint64_t>("--seed", seed, 0,
                                                   std::numeric_limits<std::uint64_t>::max(), error))
            options.seed = *value;
    }
    // Called just for its error message. The parsed time is dropped here, and options.now carries
    // the text onward.
    if (error.empty() && !options.now.empty())
        qs::DeviceClock::Parse(options.now, error);
    if (error.empty() && options.dropGlContextAtFrame > 0 && options.headless)
        error = "--drop-gl-context-at: the headless run has no GL context; leave out --headless";
    // A screenshot needs a window to draw in and a frame to take. --frames 0 passes its own range
    // check but names no frame, so it is refused here.
    if (error.empty() && !options.screenshot.empty()) {
        if (options.headless)
            error = "--screenshot: the headless run draws nothing; leave out --headless to take a screenshot";
        else if (options.frames <= 0)
            error = "--screenshot: give --frames N to say which frame to take";
    }
    // Every option check reports here, so nothing above has to clean up; the recorder, which opens
    // a file, comes after it.
    if (!error.empty()) {
        std::fprintf(stderr, "%s\nRun with --help for more information.\n", error.c_str());
        return 2;
    }
    // The hook below holds a reference to this recorder, so it has to live in main until the bot
    // or the game has returned.
    qs::InputRecorder recorder;
    // Stays an empty function without --record, and is handed on like that; whoever receives it
    // must test it before calling.
    std::function<void(int)> afterFrame;
    if (!record.empty()) {
        options.recording = true;
        if (!recorder.Open(record))
            return 2;
        afterFrame = [&recorder](int frame) { recorder.AfterFrame(frame); };
    }
    // The bot's play can be recorded too: a script that wins the level as the bot did.
    if (bot)
        return qs::BotCommand::Run(options, std::cout, afterFrame);
    // The same hook the bot would have been given, so --record works alike in both kinds of run.
    qs::FrameHooks hooks;
    hooks.afterFrame = afterFrame;
    return qs::RunGame(options, hooks);
}
