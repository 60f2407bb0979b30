/*
 * Reads the command line into one AppOptions, then hands over to the level check, the bot or the
 * game. They are tried in that order, so a level check wins over the bot and either one keeps the
 * game from starting. What the chosen one returns is the exit code.
 */
#include "app/GameApp.h"
#include "tools/levels/BotCommand.h"
#include "tools/levels/LevelCheckCommand.h"

#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
    qs::AppOptions options;
    CLI::App cli{"Quietstep: a one-finger stealth game"};
    cli.add_flag("--headless", options.headless, "Run the game loop without a window, 1/60 s per frame");
    cli.add_option("--frames", options.frames, "Frames to run, then quit (needed headless)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", options.seed, "Seed of the random source, so a run replays exactly");
    cli.add_option("--data-dir", options.dataDir,
                   "Where progress is kept (default $XDG_DATA_HOME/quietstep)");
    // Level 30, for example, is 2 + 30 = 32; a negative index is refused while parsing.
    cli.add_option("--scene", options.scene,
                   "Build index of the first scene: 0 boot, 1 menu, 2 tutorial, 2+n level n")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--trace", options.trace, "Write one JSON line per notable event to this file");
    cli.add_option("--script", options.script, "Play input from this script (see docs/script.md)");
    bool windowed = false;
    cli.add_flag("--windowed", windowed, "Open in a window (the default)");
    cli.add_flag("--fullscreen", options.fullscreen, "Open full screen");
    // Both ends of the range are allowed: 90 passes, 89 ends the run with a parse error.
    cli.add_option("--width", options.width, "Window width in points (default: 540 x 960, smaller where the screen is)")->check(CLI::Range(90, 8192));
    cli.add_option("--height", options.height, "Window height in points")->check(CLI::Range(160, 8192));
    cli.add_option("--screenshot", options.screenshot, "Write a PNG of the last frame (with --frames)");
    cli.add_flag("--mute", options.mute, "No sound output");
    cli.add_option("--level", options.level, "Play this level file (see docs/levels.md) instead of --scene");
    std::vector<std::string> checkLevels;
    // From no names up to any number; -1 sets no upper limit.
    auto* check =
        cli.add_option("--check-levels", checkLevels,
                       "Check these level files (all of the build list when none are named), then quit")
            ->expected(0, -1);
    bool bot = false;
    cli.add_flag("--bot", bot, "Let the bot play the --level file or --scene headless and print how it went");
    cli.add_option(
        "--remote-config", options.remoteConfig,
        "Fetch the remote settings from this http:// URL or file (default: settings.json, then built in)");
    // The options are bound by reference and get their values here. On a bad argument or --help
    // the macro itself returns from main, so nothing below runs.
    CLI11_PARSE(cli, argc, argv);
    // The count is tested, not the list, so the option given without names starts the check too.
    if (check->count() > 0)
        return qs::LevelCheckCommand::Run(checkLevels, std::cout);
    if (bot)
        return qs::BotCommand::Run(options, std::cout);
    // With both flags given, --windowed wins, whatever their order on the command line.
    if (windowed)
        options.fullscreen = false;
    return qs::RunGame(options);
}
