#pragma once
// The frame series of a whole first day in a window: the recorded day of the meta run test played
// as recorded, every frame's wall and calling-thread time joined with the trace by frame number,
// a row per phase (screen, panel, overlay, level, a level's first frame and first press) against
// a bare clear-and-present window of the same size measured in the same run. bench/app/README.md.

#include <filesystem>
#include <string>

namespace qs::bench {

// `app_bench day [rounds]`: rounds of the day (three by default), each a fresh process and data
// directory next to a fresh bare-window process; prints the medians over the rounds.
int RunDaySeries(const std::filesystem::path& workDir, int rounds);

// The child processes: one round of the day into `outDir` (frames.txt and trace.jsonl), and the
// bare window's frames into `outFile`.
int RunDayRound(const std::filesystem::path& outDir);
int RunBareFloor(const std::filesystem::path& outFile, int frames);

} // namespace qs::bench
