#pragma once
// `quietstep --record FILE`: writes the player's pointer input as an input script (docs/script.md)
// while the game runs, so `--script FILE` plays the same input back. Each command is written
// when its frame ends, with the frame number in a comment, and flushed at once, so a window that
// is closed or killed leaves every finished frame on disk.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace qs {

class InputRecorder {
public:
    // Opens the file for writing; on failure logs "record: ..." and returns false.
    bool Open(const std::filesystem::path& path);
    // Reads what the input system applied in this frame (mouse position and left button).
    void AfterFrame(int frame);
    // The commands written so far.
    int commands() const { return m_commands; }

private:
    void Write(int frame, const std::string& command);

    std::ofstream m_out;
    // The frame at which the script player would run the next command.
    int m_nextFrame = 1;
    int m_commands = 0;
    bool m_pressed = false;
    float m_x = 0.f;
    float m_y = 0.f;
    bool m_moved = false;
    std::string m_lastPoint;
};

} // namespace qs
