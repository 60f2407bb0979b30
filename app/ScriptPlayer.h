#pragma once
// Plays an input script in the headless runner (format: docs/script.md).
// Commands run at the start of a frame, before input is read.

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qs {

struct ScriptCommand {
    enum class Kind { Press, Move, Release, Wait, Click };
    Kind kind = Kind::Wait;
    // Screen pixels from the bottom-left, or a world point when `world` is set.
    Vector3 point{0.f};
    bool world = false;
    int frames = 0;
    std::string name;
    int line = 0;
};

class ScriptPlayer : public EngineSystem {
public:
    // Parses the text; on error returns nothing and sets `error` to the line and what is wrong.
    static std::optional<std::vector<ScriptCommand>> Parse(const std::string& text, std::string& error);
    static std::optional<std::vector<ScriptCommand>> Load(const std::filesystem::path& path);

    explicit ScriptPlayer(std::vector<ScriptCommand> commands) : m_commands(std::move(commands)) {}

    void BeginFrame() override;
    bool finished() const { return m_next >= m_commands.size() && m_wait == 0; }

    // Clicks the button on the named object; the app wires it to the UI.
    std::function<bool(const std::string&)> clickHandler;

private:
    bool Run(const ScriptCommand& command);

    std::vector<ScriptCommand> m_commands;
    size_t m_next = 0;
    int m_wait = 0;
    bool m_pressed = false;
};

} // namespace qs
