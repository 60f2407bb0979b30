#pragma once
// Plays an input script in the headless runner (format: docs/script.md).
// Commands run at the start of a frame, before input is read; a recording's frame times are
// handed to the platform before each frame.

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qs {

struct ScriptCommand {
    enum class Kind {
        Press,
        Move,
        Release,
        Finger,
        Wait,
        Click,
        Ads,
        Back,
        FrameTimes,
        Clock,
        Background,
        Foreground,
        ScreenSize,
    };
    // What a `finger` command does with its finger.
    enum class Touch { Down, Move, Up, Cancel };
    Kind kind = Kind::Wait;
    // Screen pixels from the bottom-left, or a world point when `world` is set; ScreenSize: the
    // screen's width and height.
    Vector3 point{0.f};
    bool world = false;
    int frames = 0;
    // Finger: which finger (any whole number a touch screen may give it) and what it does.
    long long finger = 0;
    Touch touch = Touch::Down;
    std::string name;
    // FrameTimes: deltas in seconds for the frames that follow the ones already given, each with
    // how many frames in a row take it.
    std::vector<std::pair<float, int>> times;
    // The next command runs in the same frame (they share a line, separated by ';').
    bool sameFrame = false;
    int line = 0;
};

class ScriptPlayer : public EngineSystem {
public:
    // Parses the text; on error returns nothing and sets `error` to the line and what is wrong.
    static std::optional<std::vector<ScriptCommand>> Parse(const std::string& text, std::string& error);
    // Reads at most kMaxFileBytes; a directory, a larger file or an endless one is an error line.
    static std::optional<std::vector<ScriptCommand>> Load(const std::filesystem::path& path);
    static constexpr size_t kMaxFileBytes = size_t{4} << 20;

    explicit ScriptPlayer(std::vector<ScriptCommand> commands);

    // A command that cannot act yet (no scene, no camera for a world point, its button not there,
    // inactive, not interactable, off the screen or under something) waits for up to this many
    // frames; then the run fails.
    static constexpr int kMaxWaitFrames = 600;

    // Called before each frame, ahead of the engine: in a recording (a script with frame times), a
    // `back` that begins the frame's line is pressed here, where a window hears Escape.
    void BeforeFrame();
    void BeginFrame() override;
    bool finished() const { return m_next >= m_commands.size() && m_wait == 0; }
    // Set when a command could not act in time or did not take; the error log names its line.
    bool failed() const { return m_failed; }
    // The delta the script's `dt` lines give frame N (from 1); nothing past them.
    std::optional<float> FrameSeconds(long long frame) const;
    // Whether the script gives frame times (a recording does).
    bool givesFrameTimes() const { return !m_frameTimes.empty(); }
    // The device clock's start a `now` line gives (as --now takes it); empty without one.
    const std::string& startClock() const { return m_startClock; }
    // The screen the script's points are given on: its `screen` line's, else the reference screen.
    Vector2 screenSize() const { return m_screenSize; }
    // Whether a `screen` line gives it (a recording's does).
    bool givesScreen() const { return m_givesScreen; }
    // The sides a `screen` line may give, in pixels.
    static constexpr int kMinScreenSide = 90;
    static constexpr int kMaxScreenSide = 8192;
    // The longest run of frames the `dt` lines may give in all.
    static constexpr long long kMaxTimedFrames = 100'000'000;

    // Clicks the button on the named object; the app wires it to the UI.
    std::function<bool(const std::string&)> clickHandler;
    // Whether the named object's button could be clicked now, without a word to the log; when not,
    // says why.
    std::function<bool(const std::string&, std::string&)> canClick;
    // Changes the simulated ad networks ("admob rewarded nofill"); the app wires it to them.
    std::function<void(const std::string&)> adsHandler;

private:
    enum class Outcome { Next, NextFrame, Blocked, Failed };
    Outcome Run(const ScriptCommand& command);
    // What keeps the command from acting now, empty when nothing does; `reason` says more where it can.
    std::string Blocker(const ScriptCommand& command, std::string& reason) const;

    std::vector<ScriptCommand> m_commands;
    // The `dt` lines in order: the last frame each delta holds for, and the delta.
    std::vector<std::pair<long long, float>> m_frameTimes;
    std::string m_startClock;
    Vector2 m_screenSize;
    bool m_givesScreen = false;
    size_t m_next = 0;
    int m_wait = 0;
    int m_blockedFrames = 0;
    bool m_pressed = false;
    bool m_failed = false;
    bool m_backBeforeFrame = false;
};

} // namespace qs
