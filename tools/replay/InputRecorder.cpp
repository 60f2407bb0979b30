#include "tools/replay/InputRecorder.h"

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/Application.h"
#include "engine/render/Screen.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <unistd.h>

namespace qs {

InputRecorder::~InputRecorder() {
    Flush();
    if (m_fd >= 0)
        ::close(m_fd);
}

void InputRecorder::Put(const std::string& text) {
    if (m_fd < 0 || m_failed)
        return;
    // Straight to the file, so a killed window leaves every finished frame on disk.
    FileResult written = DataFile::WriteAll(m_fd, text);
    if (!written.ok()) {
        m_failed = true;
        Log::Error("record: writing stopped: {}", written.reason);
    }
}

bool InputRecorder::Open(const std::filesystem::path& path) {
    FileResult opened;
    m_fd = DataFile::OpenForWriting(path, FileScope::CommandLine, opened);
    if (m_fd < 0) {
        Log::Error("record: cannot write {}: {}", path.string(), opened.reason);
        return false;
    }
    Put("# Recorded pointer input; play it back with --script (docs/script.md).\n");
    m_backPresses = Application::backPresses();
    return true;
}

void InputRecorder::Flush() {
    if (m_fd < 0 || m_times.empty())
        return;
    // Shortest text that reads back as the same float, equal deltas in a row as SECONDS*FRAMES.
    std::string line = "dt";
    for (size_t i = 0; i < m_times.size();) {
        size_t same = i + 1;
        while (same < m_times.size() && m_times[same] == m_times[i])
            ++same;
        line += fmt::format(" {}", m_times[i]);
        if (same - i > 1)
            line += fmt::format("*{}", same - i);
        i = same;
    }
    const int last = m_timesFrom + static_cast<int>(m_times.size()) - 1;
    if (last == m_timesFrom)
        Put(fmt::format("{}  # frame {}\n", line, m_timesFrom));
    else
        Put(fmt::format("{}  # frames {}-{}\n", line, m_timesFrom, last));
    m_timesFrom = last + 1;
    m_times.clear();
}

void InputRecorder::WriteLine(int frame, const std::vector<std::string>& commands) {
    // The frame's time goes first, so the file reads in the order the frames ran.
    Flush();
    // The script player runs one line a frame; waits fill the frames between.
    if (frame > m_nextFrame)
        Put(fmt::format("wait {}\n", frame - m_nextFrame));
    const int at = std::max(frame, m_nextFrame);
    std::string line;
    for (const std::string& command : commands)
        line += (line.empty() ? "" : "; ") + command;
    Put(fmt::format("{}  # frame {}\n", line, at));
    m_nextFrame = at + 1;
    m_commands += static_cast<int>(commands.size());
}

void InputRecorder::WriteBetweenFrames(int frame, const std::string& command) {
    Flush();
    if (frame > m_nextFrame)
        Put(fmt::format("wait {}\n", frame - m_nextFrame));
    m_nextFrame = std::max(frame, m_nextFrame);
    Put(fmt::format("{}  # before frame {}\n", command, m_nextFrame));
    ++m_commands;
}

void InputRecorder::WriteClock() {
    // The device clock when the game started: now, less the game's real time since.
    using namespace std::chrono;
    const auto elapsed =
        duration_cast<system_clock::duration>(duration<double>(Time::deviceTime()));
    const std::time_t start = system_clock::to_time_t(round<seconds>(Application::Now() - elapsed));
    std::tm utc{};
    gmtime_r(&start, &utc);
    Put(fmt::format("now {:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z\n", utc.tm_year + 1900, utc.tm_mon + 1,
                    utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec));
    // The shape it is made on, which its points are given on and a headless replay takes.
    m_screen = Screen::size();
    Put(fmt::format("screen {} {}\n", static_cast<int>(m_screen.x), static_cast<int>(m_screen.y)));
    m_clockWritten = true;
}

void InputRecorder::AfterFrame(int frame) {
    if (m_fd < 0)
        return;
    if (!m_clockWritten)
        WriteClock();
    if (m_times.empty())
        m_timesFrom = frame;
    m_times.push_back(Time::deviceDeltaTime());

    InputSystem& input = InputSystem::current();
    const InputControl* position = &input.mouse().position();
    const InputControl* button = &input.mouse().leftButton();
    // Points are written on the screen the recording was started on, which its `screen` line names,
    // in the shortest text that reads back as the same number; a window resized since is mapped back.
    auto point = [&](glm::vec2 p) {
        const glm::vec2 r = Screen::ToScreenOfSize(p, m_screen);
        return fmt::format("{} {}", r.x, r.y);
    };
    // The app went to the background or came back before this frame, where the window heard it:
    // a line of its own that takes no frame, which a replay plays before the frame.
    if (const bool away = AppLifecycle::inBackground(); away != m_background) {
        m_background = away;
        WriteBetweenFrames(frame, away ? "background" : "foreground");
    }
    // Everything this frame did, in order, goes on one line: the frame's commands share it.
    std::vector<std::string> line;
    // Back is handled as the window reads it, before the frame's input is applied.
    for (const long long backs = Application::backPresses(); m_backPresses < backs; ++m_backPresses)
        line.push_back("back");
    // A move is written only when it lands on another point than the last command's.
    auto moveTo = [&](glm::vec2 p) {
        std::string at = point(p);
        if (at != m_lastPoint)
            line.push_back("move " + at);
        m_lastPoint = at;
    };
    for (const InputSystem::Change& change : input.appliedChanges()) {
        if (change.control == position) {
            m_x = change.value.x;
            m_y = change.value.y;
            m_moved = true;
        } else if (change.control == button) {
            const bool pressed = change.value.x > 0.5f;
            if (pressed == m_pressed)
                continue;
            // A press carries the point it was made at; a move while held is written before a release.
            if (pressed) {
                m_lastPoint = point({m_x, m_y});
                line.push_back("press " + m_lastPoint);
            } else {
                if (m_moved)
                    moveTo({m_x, m_y});
                line.push_back("release");
            }
            m_pressed = pressed;
            m_moved = false;
        }
    }
    // A drag: the held pointer's last point in this frame.
    if (m_pressed && m_moved) {
        moveTo({m_x, m_y});
        m_moved = false;
    }
    if (!line.empty())
        WriteLine(frame, line);
    else if (static_cast<int>(m_times.size()) >= kTimesPerLine)
        Flush();
}

} // namespace qs
