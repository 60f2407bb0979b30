#include "tools/levels/BotCommand.h"

#include "app/GameApp.h"
#include "app/ScriptPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace qs {

std::string BotCommand::Line(const std::string& level, const BotResult& r, uint64_t seed) {
    const char* outcome = r.won ? "won" : r.timedOut ? "lost (out of time)" : "lost";
    return fmt::format("{}: {} in {:.1f} s, health {}, {} shot{} taken (seed {})", level, outcome, r.seconds,
                       r.health, r.shotsTaken, r.shotsTaken == 1 ? "" : "s", seed);
}

int BotCommand::Run(AppOptions options, std::ostream& out, std::function<void(int)> afterFrame) {
    options.headless = true;
    // Loading takes a few frames; the bot gives up at its time limit.
    options.frames = static_cast<int>(Bot::kTimeLimit * 60.f) + 600;
    std::string tempDir;
    if (options.dataDir.empty()) {
        // A bot's wins are not the player's: it keeps its progress apart and throws it away.
        std::string pattern = (std::filesystem::temp_directory_path() / "quietstep-bot-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            Log::Error("bot: cannot make a data directory under {}",
                       std::filesystem::temp_directory_path().string());
            return 2;
        }
        tempDir = pattern;
        options.dataDir = tempDir;
    }
    Bot bot;
    FrameHooks hooks;
    hooks.beforeFrame = [&bot](int) {
        // With a --script, the bot takes over once the script has run out: the script brings it to
        // the level it is to play.
        Engine& engine = Engine::current();
        if (auto* script = engine.GetSystem<ScriptPlayer>(); script && !script->finished())
            return;
        bot.BeforeFrame(engine);
    };
    hooks.afterFrame = std::move(afterFrame);
    // The run stops with this code once the bot has its result.
    constexpr int kFinished = 99;
    hooks.stopCode = [&bot] { return bot.finished() ? kFinished : 0; };
    int code = RunGame(options, hooks);
    if (code == kFinished)
        code = 0;
    if (!tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir, ec);
    }
    if (code != 0)
        return code;
    const std::string level = !options.level.empty()
                                  ? std::filesystem::path(options.level).filename().string()
                                  : fmt::format("scene {}", options.scene);
    if (!bot.finished()) {
        out << level << ": not played (no level scene came up)\n";
        return 2;
    }
    out << Line(level, bot.result(), options.seed) << "\n";
    return 0;
}

} // namespace qs
