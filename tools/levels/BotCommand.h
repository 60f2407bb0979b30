#pragma once
// `quietstep --bot [--level FILE | --scene I] --seed S`: the bot plays one level headless and
// prints one line: won or lost, the seconds it took, the health left and the shots taken. With
// --script, the script plays first and the bot takes over once it has run out; with --record, the
// whole pointer input (the script's and the bot's) is written as a script.

#include "app/AppOptions.h"
#include "tools/levels/Bot.h"

#include <functional>
#include <ostream>
#include <string>

namespace qs {

class BotCommand {
public:
    // Plays the level of `options` (its --level file or --scene) with the bot; progress goes to a
    // fresh data directory unless --data-dir names one. Returns 0 when the run worked (won or lost),
    // 2 when the level could not be played. `afterFrame`, when given, runs after every frame (the
    // input recorder, to keep the bot's play as a script).
    static int Run(AppOptions options, std::ostream& out, std::function<void(int)> afterFrame = {});

    // "level3.json: won in 23.4 s, health 80, 2 shots taken (seed 7)"
    static std::string Line(const std::string& level, const BotResult& result, uint64_t seed);
};

} // namespace qs
