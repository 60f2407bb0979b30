#include "app/ScriptPlayer.h"

#include "app/DeviceClock.h"

#include "engine/platform/AppLifecycle.h"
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
#include <cmath>
#include <sstream>
#include <string_view>
#include <type_traits>

namespace qs {

namespace {

// The next word of a command, split at blanks as a C-locale stream splits them.
std::optional<std::string> NextWord(std::istringstream& in) {
    std::string word;
    if (in >> word)
        return word;
    return std::nullopt;
}

// Every number a script gives, whole words only: decimal as the recorder writes them, a leading
// '+' allowed, nothing infinite or not-a-number, and no exceptions on the way.
template <typename T>
std::optional<T> ReadNumber(const std::optional<std::string>& word) {
    if (!word)
        return std::nullopt;
    std::string_view digits = *word;
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-')
        digits.remove_prefix(1);
    T value{};
    const char* end = digits.data() + digits.size();
    auto [stop, code] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || code != std::errc() || stop != end)
        return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value))
            return std::nullopt;
    }
    return value;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// What a verb's reader is handed: the words after the verb (for a verb that takes the rest of the
// line, that rest is already in the command's `name`), and the frames earlier `dt` lines gave.
struct ParseContext {
    std::istringstream& words;
    ScriptCommand& command;
    long long& timedFrames;
    std::string& what;
};

using VerbReader = bool (*)(ParseContext&);

bool ReadPoint(ParseContext& p) {
    ScriptCommand& c = p.command;
    const std::optional<std::string> first = NextWord(p.words);
    if (!first) {
        p.what = "expected a point: x y, or world x y z";
        return false;
    }
    if (*first == "world") {
        c.world = true;
        for (float* axis : {&c.point.x, &c.point.y, &c.point.z}) {
            const std::optional<float> value = ReadNumber<float>(NextWord(p.words));
            if (!value) {
                p.what = "expected three numbers after world";
                return false;
            }
            *axis = *value;
        }
        return true;
    }
    const std::optional<float> x = ReadNumber<float>(first);
    if (!x) {
        p.what = Quoted(*first) + " is not a number";
        return false;
    }
    const std::optional<float> y = ReadNumber<float>(NextWord(p.words));
    if (!y) {
        p.what = "expected two numbers (screen x y)";
        return false;
    }
    c.point.x = *x;
    c.point.y = *y;
    return true;
}

// `finger ID down X Y`, `finger ID move X Y`, `finger ID up`, or `finger cancel` for every finger.
bool ReadFinger(ParseContext& p) {
    ScriptCommand& c = p.command;
    const std::optional<std::string> first = NextWord(p.words);
    if (first == "cancel") {
        c.touch = ScriptCommand::Touch::Cancel;
        return true;
    }
    const std::optional<long long> id = ReadNumber<long long>(first);
    if (!id) {
        p.what = "expected a finger number or cancel after finger";
        return false;
    }
    c.finger = *id;
    const std::optional<std::string> action = NextWord(p.words);
    if (action == "down" || action == "move") {
        c.touch = action == "down" ? ScriptCommand::Touch::Down : ScriptCommand::Touch::Move;
        return ReadPoint(p);
    }
    if (action == "up") {
        c.touch = ScriptCommand::Touch::Up;
        return true;
    }
    p.what = "expected down X Y, move X Y or up after finger " + std::to_string(*id);
    return false;
}

bool ReadFrameCount(ParseContext& p) {
    const std::optional<int> frames = ReadNumber<int>(NextWord(p.words));
    if (!frames || *frames < 0) {
        p.what = "expected a frame count of 0 or more";
        return false;
    }
    p.command.frames = *frames;
    return true;
}

// The deltas of a `dt` line: `0.0167`, or `0.0167*30` for 30 frames of it.
bool ReadFrameTimes(ParseContext& p) {
    ScriptCommand& c = p.command;
    while (const std::optional<std::string> item = NextWord(p.words)) {
        const size_t star = item->find('*');
        const std::optional<float> seconds = ReadNumber<float>(item->substr(0, star));
        if (!seconds || !(*seconds >= 0.f && *seconds <= 1.f)) {
            p.what = Quoted(*item) + " is not a frame time from 0 to 1 s (SECONDS or SECONDS*FRAMES)";
            return false;
        }
        int count = 1;
        if (star != std::string::npos) {
            const std::optional<int> frames = ReadNumber<int>(item->substr(star + 1));
            if (!frames || *frames < 1) {
                p.what = Quoted(*item) + ": expected a frame count of 1 or more after '*'";
                return false;
            }
            count = *frames;
        }
        p.timedFrames += count;
        if (p.timedFrames > ScriptPlayer::kMaxTimedFrames) {
            p.what = "the dt lines give more than " + std::to_string(ScriptPlayer::kMaxTimedFrames) + " frames";
            return false;
        }
        c.times.emplace_back(*seconds, count);
    }
    if (c.times.empty()) {
        p.what = "expected frame times in seconds after dt";
        return false;
    }
    return true;
}

bool ReadButtonName(ParseContext& p) {
    if (p.command.name.empty())
        p.what = "expected the name of a button's object";
    return p.what.empty();
}

bool ReadAdsChange(ParseContext& p) { return AdInventory::ParseCommand(p.command.name, p.what).has_value(); }

bool ReadClockStart(ParseContext& p) {
    if (p.command.name.empty())
        p.what = "expected the device clock's start, e.g. 2026-03-14T09:30:00Z";
    else if (!DeviceClock::Parse(p.command.name, p.what) && p.what.starts_with("--now: "))
        p.what.erase(0, 7);
    return p.what.empty();
}

// `screen W H`: the screen the points are given on.
bool ReadScreenSize(ParseContext& p) {
    const std::optional<int> w = ReadNumber<int>(NextWord(p.words));
    const std::optional<int> h = ReadNumber<int>(NextWord(p.words));
    constexpr int lo = ScriptPlayer::kMinScreenSide, hi = ScriptPlayer::kMaxScreenSide;
    if (!w || !h || *w < lo || *h < lo || *w > hi || *h > hi) {
        p.what = fmt::format("expected the screen's width and height in pixels, {} to {} each", lo, hi);
        return false;
    }
    p.command.point = {static_cast<float>(*w), static_cast<float>(*h), 0.f};
    return true;
}

struct Verb {
    std::string_view word;
    ScriptCommand::Kind kind;
    // Reads what follows the verb; none for a verb that takes nothing.
    VerbReader read;
    // May stand with others on a line, separated by ';', and take their frame.
    bool sharesFrame;
    // Takes the rest of the line as written (a name, say, spaces and all) instead of words.
    bool takesRest;
};

// Every command a script knows, in the order docs/script.md lists them.
constexpr Verb kVerbs[] = {
    {"press", ScriptCommand::Kind::Press, ReadPoint, true, false},
    {"move", ScriptCommand::Kind::Move, ReadPoint, true, false},
    {"release", ScriptCommand::Kind::Release, nullptr, true, false},
    {"finger", ScriptCommand::Kind::Finger, ReadFinger, false, false},
    {"wait", ScriptCommand::Kind::Wait, ReadFrameCount, false, false},
    {"hold", ScriptCommand::Kind::Wait, ReadFrameCount, false, false},
    {"click", ScriptCommand::Kind::Click, ReadButtonName, false, true},
    {"ads", ScriptCommand::Kind::Ads, ReadAdsChange, false, true},
    {"back", ScriptCommand::Kind::Back, nullptr, true, false},
    {"dt", ScriptCommand::Kind::FrameTimes, ReadFrameTimes, false, false},
    {"now", ScriptCommand::Kind::Clock, ReadClockStart, false, true},
    {"background", ScriptCommand::Kind::Background, nullptr, false, false},
    {"foreground", ScriptCommand::Kind::Foreground, nullptr, false, false},
    {"screen", ScriptCommand::Kind::ScreenSize, ReadScreenSize, false, false},
};

const Verb* FindVerb(std::string_view word) {
    for (const Verb& verb : kVerbs)
        if (verb.word == word)
            return &verb;
    return nullptr;
}

// "only press, move, release and back can share a frame with ';'"
const std::string& SharedFrameRule() {
    static const std::string rule = [] {
        std::vector<std::string_view> sharing;
        for (const Verb& verb : kVerbs)
            if (verb.sharesFrame)
                sharing.push_back(verb.word);
        std::string rule = "only";
        for (size_t i = 0; i < sharing.size(); ++i)
            rule += (i == 0 ? " " : i + 1 == sharing.size() ? " and " : ", ") + std::string(sharing[i]);
        return rule + " can share a frame with ';'";
    }();
    return rule;
}

// One command; nothing, with `what` empty, for a blank one. `verb` is set to the table's entry.
std::optional<ScriptCommand> ParseCommand(std::string_view text, long long& timedFrames, const Verb*& verb,
                                          std::string& what) {
    std::istringstream words{std::string(text)};
    const std::optional<std::string> word = NextWord(words);
    if (!word)
        return std::nullopt;
    verb = FindVerb(*word);
    if (!verb) {
        what = "unknown command " + Quoted(*word);
        return std::nullopt;
    }
    ScriptCommand c;
    c.kind = verb->kind;
    if (verb->takesRest)
        std::getline(words >> std::ws, c.name);
    ParseContext context{words, c, timedFrames, what};
    bool ok = !verb->read || verb->read(context);
    if (ok && !verb->takesRest) {
        if (const std::optional<std::string> rest = NextWord(words)) {
            ok = false;
            what = "unexpected " + Quoted(*rest) + " at the end";
        }
    }
    if (!ok) {
        if (what.empty())
            what = "malformed " + *word;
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
            const Verb* verb = nullptr;
            std::optional<ScriptCommand> c = ParseCommand(part, timedFrames, verb, what);
            if (!c && what.empty() && parts.size() > 1)
                what = "an empty command between ';'";
            if (c && parts.size() > 1 && !verb->sharesFrame)
                what = SharedFrameRule();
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

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands)
    : m_commands(std::move(commands)), m_screenSize(Screen::kReferenceSize) {
    long long last = 0;
    for (const ScriptCommand& c : m_commands) {
        if (c.kind == ScriptCommand::Kind::Clock && m_startClock.empty())
            m_startClock = c.name;
        if (c.kind == ScriptCommand::Kind::ScreenSize && !m_givesScreen) {
            m_screenSize = {c.point.x, c.point.y};
            m_givesScreen = true;
        }
        if (c.kind != ScriptCommand::Kind::FrameTimes)
            continue;
        for (auto [seconds, count] : c.times) {
            last += count;
            m_frameTimes.emplace_back(last, seconds);
        }
    }
}

// Frames count from 1. The search finds the first run whose last frame is not before `frame`: with
// runs ending at 30 and 31, frame 30 takes the first, 31 the second, and 32 gets nothing.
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
    auto isKind = [this](size_t at, ScriptCommand::Kind kind) {
        return at < m_commands.size() && m_commands[at].kind == kind;
    };
    size_t next = m_next;
    for (;;) {
        while (isKind(next, ScriptCommand::Kind::FrameTimes) || isKind(next, ScriptCommand::Kind::Clock) ||
               isKind(next, ScriptCommand::Kind::ScreenSize))
            ++next;
        // The app went away or came back between frames, as the window heard it, before this frame
        // chose whether the game is held.
        if (!isKind(next, ScriptCommand::Kind::Background) && !isKind(next, ScriptCommand::Kind::Foreground))
            break;
        m_next = next + 1;
        Run(m_commands[next]);
        next = m_next;
    }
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
    case ScriptCommand::Kind::Finger:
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
    case ScriptCommand::Kind::Background:
    case ScriptCommand::Kind::Foreground:
    case ScriptCommand::Kind::ScreenSize:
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
        // Screen points are given on the script's screen, and land at the same place relative to
        // the centre and the world on a screen of another shape.
        Vector2 p = c.world ? Vector2(Camera::main()->WorldToScreenPoint(c.point))
                            : Screen::FromScreenOfSize(Vector2(c.point), m_screenSize);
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
    case ScriptCommand::Kind::Finger: {
        Touchscreen& touch = InputSystem::current().touchscreen();
        Vector2 p = c.world ? Vector2(Camera::main()->WorldToScreenPoint(c.point))
                            : Screen::FromReference(Vector2(c.point));
        nlohmann::json fields = {{"finger", c.finger}};
        switch (c.touch) {
        case ScriptCommand::Touch::Down:
            touch.FingerDown(c.finger, p);
            break;
        case ScriptCommand::Touch::Move:
            touch.FingerMove(c.finger, p);
            break;
        case ScriptCommand::Touch::Up:
            // A lifted finger leaves where it last was.
            touch.FingerUp(c.finger, touch.FingerAt(c.finger));
            break;
        case ScriptCommand::Touch::Cancel:
            touch.CancelFingers();
            fields = nlohmann::json::object();
            break;
        }
        if (c.touch == ScriptCommand::Touch::Down || c.touch == ScriptCommand::Touch::Move) {
            fields["x"] = p.x;
            fields["y"] = p.y;
        }
        static constexpr const char* kEvents[] = {"input_finger_down", "input_finger_move", "input_finger_up",
                                                  "input_finger_cancel"};
        Trace::Emit(kEvents[static_cast<int>(c.touch)], std::move(fields));
        return Outcome::NextFrame;
    }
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
    case ScriptCommand::Kind::Background:
        // As a phone sends the app behind another, between two frames: takes no frame of its own.
        AppLifecycle::EnterBackground();
        return Outcome::Next;
    case ScriptCommand::Kind::Foreground:
        AppLifecycle::EnterForeground();
        return Outcome::Next;
    case ScriptCommand::Kind::FrameTimes:
    case ScriptCommand::Kind::Clock:
    case ScriptCommand::Kind::ScreenSize:
        // Taken before the frames ran (FrameSeconds, startClock, screenSize); nothing to do here.
        return Outcome::Next;
    }
    return Outcome::Next;
}

} // namespace qs
