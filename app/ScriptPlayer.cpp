#include "app/ScriptPlayer.h"

#include "app/DeviceClock.h"

#include "engine/platform/Application.h"

#include "engine/core/DataFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/view/Camera.h"
#include "sdk/ads/sim/AdInventory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace qs {

namespace {

bool ReadPoint(std::istringstream& in, ScriptCommand& c, std::string& what) {
    std::string first;
    if (!(in >> first)) {
        what = "expected a point: x y, or world x y z";
        return false;
    }
    if (first == "world") {
        c.world = true;
        if (!(in >> c.point.x >> c.point.y >> c.point.z)) {
            what = "expected three numbers after world";
            return false;
        }
        return true;
    }
    try {
        size_t used = 0;
        c.point.x = std::stof(first, &used);
        if (used != first.size())
            throw std::invalid_argument(first);
    } catch (const std::exception&) {
        what = "\"" + first + "\" is not a number";
        return false;
    }
    if (!(in >> c.point.y)) {
        what = "expected two numbers (screen x y)";
        return false;
    }
    return true;
}

// The deltas of a `dt` line: `0.0167`, or `0.0167*30` for 30 frames of it.
bool ReadFrameTimes(std::istringstream& in, ScriptCommand& c, long long& timedFrames, std::string& what) {
    std::string item;
    while (in >> item) {
        const size_t star = item.find('*');
        const std::string value = item.substr(0, star);
        float seconds = 0.f;
        const char* end = value.data() + value.size();
        auto [rest, code] = std::from_chars(value.data(), end, seconds);
        if (value.empty() || code != std::errc() || rest != end || !(seconds >= 0.f && seconds <= 1.f)) {
            what = "\"" + item + "\" is not a frame time from 0 to 1 s (SECONDS or SECONDS*FRAMES)";
            return false;
        }
        int count = 1;
        if (star != std::string::npos) {
            const std::string frames = item.substr(star + 1);
            const char* fend = frames.data() + frames.size();
            auto [frest, fcode] = std::from_chars(frames.data(), fend, count);
            if (frames.empty() || fcode != std::errc() || frest != fend || count < 1) {
                what = "\"" + item + "\": expected a frame count of 1 or more after '*'";
                return false;
            }
        }
        timedFrames += count;
        if (timedFrames > ScriptPlayer::kMaxTimedFrames) {
            what = "the dt lines give more than " + std::to_string(ScriptPlayer::kMaxTimedFrames) + " frames";
            return false;
        }
        c.times.emplace_back(seconds, count);
    }
    if (c.times.empty()) {
        what = "expected frame times in seconds after dt";
        return false;
    }
    return true;
}

// One command; nothing, with `what` empty, for a blank one.
std::optional<ScriptCommand> ParseCommand(const std::string& text, long long& timedFrames,
                                          std::string& what) {
    std::istringstream in(text);
    std::string verb;
    if (!(in >> verb))
        return std::nullopt;
    ScriptCommand c;
    bool ok = true;
    if (verb == "press" || verb == "move") {
        c.kind = verb == "press" ? ScriptCommand::Kind::Press : ScriptCommand::Kind::Move;
        ok = ReadPoint(in, c, what);
    } else if (verb == "release") {
        c.kind = ScriptCommand::Kind::Release;
    } else if (verb == "back") {
        c.kind = ScriptCommand::Kind::Back;
    } else if (verb == "wait" || verb == "hold") {
        c.kind = ScriptCommand::Kind::Wait;
        if (!(in >> c.frames) || c.frames < 0) {
            ok = false;
            what = "expected a frame count of 0 or more";
        }
    } else if (verb == "click") {
        c.kind = ScriptCommand::Kind::Click;
        std::getline(in >> std::ws, c.name);
        if (c.name.empty()) {
            ok = false;
            what = "expected the name of a button's object";
        }
    } else if (verb == "ads") {
        c.kind = ScriptCommand::Kind::Ads;
        std::getline(in >> std::ws, c.name);
        ok = AdInventory::ParseCommand(c.name, what).has_value();
    } else if (verb == "now") {
        c.kind = ScriptCommand::Kind::Clock;
        std::getline(in >> std::ws, c.name);
        if (c.name.empty())
            what = "expected the device clock's start, e.g. 2026-03-14T09:30:00Z";
        else if (!DeviceClock::Parse(c.name, what) && what.starts_with("--now: "))
            what.erase(0, 7);
        ok = what.empty();
    } else if (verb == "dt") {
        c.kind = ScriptCommand::Kind::FrameTimes;
        ok = ReadFrameTimes(in, c, timedFrames, what);
    } else {
        ok = false;
        what = "unknown command \"" + verb + "\"";
    }
    std::string rest;
    if (ok && c.kind != ScriptCommand::Kind::Click && c.kind != ScriptCommand::Kind::Ads &&
        c.kind != ScriptCommand::Kind::Clock && (in >> rest)) {
        ok = false;
        what = "unexpected \"" + rest + "\" at the end";
    }
    if (!ok) {
        if (what.empty())
            what = "malformed " + verb;
        return std::nullopt;
    }
    return c;
}

} // namespace

std::optional<std::vector<ScriptCommand>> ScriptPlayer::Parse(const std::string& text, std::string& error) {
    std::vector<ScriptCommand> commands;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    long long timedFrames = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        // Commands that share a line, separated by ';', share a frame.
        std::vector<std::string> parts;
        for (size_t from = 0;;) {
            size_t semicolon = line.find(';', from);
            parts.push_back(
                line.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from));
            if (semicolon == std::string::npos)
                break;
            from = semicolon + 1;
        }
        const size_t before = commands.size();
        for (const std::string& part : parts) {
            std::string what;
            std::optional<ScriptCommand> c = ParseCommand(part, timedFrames, what);
            if (!c && what.empty() && parts.size() > 1)
                what = "an empty command between ';'";
            if (c && parts.size() > 1 && c->kind != ScriptCommand::Kind::Press &&
                c->kind != ScriptCommand::Kind::Move && c->kind != ScriptCommand::Kind::Release &&
                c->kind != ScriptCommand::Kind::Back)
                what = "only press, move, release and back can share a frame with ';'";
            if (!what.empty()) {
                error = "line " + std::to_string(number) + ": " + what;
                return std::nullopt;
            }
            if (!c)
                continue;
            c->line = number;
            commands.push_back(std::move(*c));
        }
        for (size_t i = before; i + 1 < commands.size(); ++i)
            commands[i].sameFrame = true;
    }
    return commands;
}

std::optional<std::vector<ScriptCommand>> ScriptPlayer::Load(const std::filesystem::path& path) {
    FileResult file = DataFile::Read(path, kMaxFileBytes, FileScope::CommandLine);
    if (file.status == FileStatus::Directory) {
        Log::Error("script: {}: is a directory, not a script", path.string());
        return std::nullopt;
    }
    if (file.status == FileStatus::TooLarge) {
        Log::Error("script: {}: larger than {} MiB, not a script", path.string(), kMaxFileBytes >> 20);
        return std::nullopt;
    }
    if (!file.ok()) {
        Log::Error("script: cannot read {}: {}", path.string(), file.reason);
        return std::nullopt;
    }
    const std::string& text = file.bytes;
    std::string error;
    auto commands = Parse(text, error);
    if (!commands)
        Log::Error("script: {}: {}", path.string(), error);
    return commands;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands) : m_commands(std::move(commands)) {
    long long last = 0;
    for (const ScriptCommand& c : m_commands) {
        if (c.kind == ScriptCommand::Kind::Clock && m_startClock.empty())
            m_startClock = c.name;
        if (c.kind != ScriptCommand::Kind::FrameTimes)
            continue;
        for (auto [seconds, count] : c.times) {
            last += count;
            m_frameTimes.emplace_back(last, seconds);
        }
    }
}

std::optional<float> ScriptPlayer::FrameSeconds(long long frame) const {
    if (frame < 1 || m_frameTimes.empty() || frame > m_frameTimes.back().first)
        return std::nullopt;
    auto it =
        std::lower_bound(m_frameTimes.begin(), m_frameTimes.end(), frame,
                         [](const std::pair<long long, float>& run, long long f) { return run.first < f; });
    return it->second;
}

void ScriptPlayer::BeforeFrame() {
    if (m_failed || m_wait > 0 || !givesFrameTimes())
        return;
    size_t next = m_next;
    while (next < m_commands.size() && (m_commands[next].kind == ScriptCommand::Kind::FrameTimes ||
                                        m_commands[next].kind == ScriptCommand::Kind::Clock))
        ++next;
    if (next >= m_commands.size() || m_commands[next].kind != ScriptCommand::Kind::Back)
        return;
    // A window hears Back between frames, before the next one takes what was posted to it.
    m_next = next + 1;
    Run(m_commands[next]);
    m_backBeforeFrame = true;
}

void ScriptPlayer::BeginFrame() {
    if (m_failed)
        return;
    if (m_backBeforeFrame) {
        // The rest of the line that Back started, if any, is this frame's.
        m_backBeforeFrame = false;
        if (!m_commands[m_next - 1].sameFrame)
            return;
    } else if (m_wait > 0) {
        --m_wait;
        return;
    }
    // Run commands until one asks to wait; press, move and release take effect this frame.
    while (m_next < m_commands.size()) {
        const ScriptCommand& c = m_commands[m_next];
        std::string reason;
        if (std::string blocker = Blocker(c, reason); !blocker.empty()) {
            if (++m_blockedFrames > kMaxWaitFrames) {
                Log::Error("script: line {}: {} after waiting {} frames{}", c.line, blocker, kMaxWaitFrames,
                           reason.empty() ? "" : " (" + reason + ")");
                m_failed = true;
            }
            return;
        }
        m_blockedFrames = 0;
        ++m_next;
        Outcome outcome = Run(c);
        if (outcome == Outcome::Failed) {
            m_failed = true;
            return;
        }
        // The commands of one line share the frame.
        if (outcome == Outcome::NextFrame && c.sameFrame)
            continue;
        if (outcome != Outcome::Next)
            return;
    }
}

std::string ScriptPlayer::Blocker(const ScriptCommand& c, std::string& reason) const {
    switch (c.kind) {
    case ScriptCommand::Kind::Press:
    case ScriptCommand::Kind::Move:
        if (!Engine::hasCurrent() || !Engine::current().scenes().GetActiveScene().IsValid())
            return "no scene is active";
        if (c.world && !Camera::main())
            return "no main camera to aim a world point through";
        return {};
    case ScriptCommand::Kind::Click:
        if (!Engine::hasCurrent() || !clickHandler)
            return "no UI to click \"" + c.name + "\" on";
        if (std::string why; canClick && !canClick(c.name, why)) {
            reason = why;
            return "no active, interactable button on an object named \"" + c.name + "\"";
        }
        return {};
    case ScriptCommand::Kind::Release:
    case ScriptCommand::Kind::Wait:
    case ScriptCommand::Kind::Ads:
    case ScriptCommand::Kind::Back:
    case ScriptCommand::Kind::FrameTimes:
    case ScriptCommand::Kind::Clock:
        return {};
    }
    return {};
}

ScriptPlayer::Outcome ScriptPlayer::Run(const ScriptCommand& c) {
    auto& mouse = InputSystem::current().mouse();
    switch (c.kind) {
    case ScriptCommand::Kind::Press:
    case ScriptCommand::Kind::Move: {
        // Blocker() saw the camera a world point needs.
        // Screen points are given on the 540 x 960 screen, whatever size the window has.
        Vector2 p = c.world ? Vector2(Camera::main()->WorldToScreenPoint(c.point))
                            : Screen::FromReference(Vector2(c.point));
        mouse.SetPosition(p.x, p.y);
        if (c.kind == ScriptCommand::Kind::Press) {
            mouse.SetButton(MouseButton::Left, true);
            m_pressed = true;
        }
        Trace::Emit(c.kind == ScriptCommand::Kind::Press ? "input_press" : "input_move",
                    {{"x", p.x}, {"y", p.y}});
        // One pointer change per frame so every step is seen by the game.
        return Outcome::NextFrame;
    }
    case ScriptCommand::Kind::Release:
        mouse.SetButton(MouseButton::Left, false);
        m_pressed = false;
        Trace::Emit("input_release");
        return Outcome::NextFrame;
    case ScriptCommand::Kind::Wait:
        m_wait = c.frames > 0 ? c.frames - 1 : 0;
        return c.frames == 0 ? Outcome::Next : Outcome::NextFrame;
    case ScriptCommand::Kind::Click:
        if (!clickHandler(c.name)) {
            Log::Error("script: line {}: the click on \"{}\" did not take", c.line, c.name);
            return Outcome::Failed;
        }
        return Outcome::NextFrame;
    case ScriptCommand::Kind::Back:
        // What Escape or a phone's back button does in a window.
        Application::PressBack();
        Trace::Emit("input_back");
        return Outcome::NextFrame;
    case ScriptCommand::Kind::Ads:
        // Takes no frame of its own: the change holds from this frame on.
        if (adsHandler)
            adsHandler(c.name);
        return Outcome::Next;
    case ScriptCommand::Kind::FrameTimes:
    case ScriptCommand::Kind::Clock:
        // Taken before the frames ran (FrameSeconds, startClock); nothing to do here.
        return Outcome::Next;
    }
    return Outcome::Next;
}

} // namespace qs
