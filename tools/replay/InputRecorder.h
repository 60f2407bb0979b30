#pragma once
// `quietstep --record FILE`: writes the player's pointer input and Back presses as an input script
// (docs/script.md) while the game runs, with every frame's delta time on `dt` lines and the device
// clock's start on a `now` line, so `--script FILE` plays the same frames back, headless or in a
// window, and the replay's clock reads what the player's did. Each command is written
// when its frame ends, with the frame number in a comment, and flushed at once, so a window that
// is closed or killed leaves every finished frame with input on disk.

#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace qs {

class InputRecorder {
public:
    // At most this many frame times on one `dt` line; a longer stretch without input writes one.
    static constexpr int kTimesPerLine = 60;

    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    // Opens the file for writing; on failure logs "record: ..." and returns false.
    bool Open(const std::filesystem::path& path);
    // Reads what the input system applied in this frame (mouse position and left button), the Back
    // presses and the frame's delta.
    void AfterFrame(int frame);
    // Writes the frame times not yet on disk (also done when the recorder goes).
    void Flush();
    // The commands written so far (frame times not counted).
    int commands() const { return m_commands; }

private:
    void WriteLine(int frame, const std::vector<std::string>& commands);
    // A `now` line: when the device clock started, so a replay's clock reads the same.
    void WriteClock();
    // A command that takes no frame of its own, run before `frame`.
    void WriteBetweenFrames(int frame, const std::string& command);

    void Put(const std::string& text);

    int m_fd = -1;
    // A failed write is said once; the rest of the run records nothing more.
    bool m_failed = false;
    // The frame at which the script player would run the next command.
    int m_nextFrame = 1;
    int m_commands = 0;
    bool m_pressed = false;
    float m_x = 0.f;
    float m_y = 0.f;
    bool m_moved = false;
    std::string m_lastPoint;
    long long m_backPresses = 0;
    // Whether the app was in the background after the last frame written.
    bool m_background = false;
    // Deltas of the frames since the last `dt` line, and the first of those frames.
    std::vector<float> m_times;
    int m_timesFrom = 1;
    bool m_clockWritten = false;
    // The screen the points are written on (the `screen` line's).
    glm::vec2 m_screen{0.f};
};

} // namespace qs
