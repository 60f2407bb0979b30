#include "tools/replay/InputRecorder.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"

#include <fmt/format.h>

#include <cmath>

namespace qs {

bool InputRecorder::Open(const std::filesystem::path& path) {
    m_out.open(path, std::ios::trunc);
    if (!m_out) {
        Log::Error("record: cannot write {}", path.string());
        return false;
    }
    m_out << "# Recorded pointer input; play it back with --script (docs/script.md).\n" << std::flush;
    return true;
}

void InputRecorder::Write(int frame, const std::string& command) {
    // The script player runs one press, move or release a frame; waits fill the frames between.
    if (frame > m_nextFrame)
        m_out << "wait " << (frame - m_nextFrame) << "\n";
    const int at = std::max(frame, m_nextFrame);
    m_out << command << "  # frame " << at << "\n" << std::flush;
    m_nextFrame = at + 1;
    ++m_commands;
}

void InputRecorder::AfterFrame(int frame) {
    if (!m_out)
        return;
    InputSystem& input = InputSystem::current();
    const InputControl* position = &input.mouse().position();
    const InputControl* button = &input.mouse().leftButton();
    // Points are written on the reference screen, as scripts give them, whatever the window's size.
    const glm::vec2 screen = Screen::size();
    auto point = [&](glm::vec2 p) {
        const glm::vec2 r = p * Screen::kReferenceSize / screen;
        return fmt::format("{} {}", std::lround(r.x), std::lround(r.y));
    };
    // A move is written only when it lands on another point than the last command's.
    auto moveTo = [&](glm::vec2 p) {
        std::string at = point(p);
        if (at != m_lastPoint)
            Write(frame, "move " + at);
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
                Write(frame, "press " + m_lastPoint);
            } else {
                if (m_moved)
                    moveTo({m_x, m_y});
                Write(frame, "release");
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
}

} // namespace qs
