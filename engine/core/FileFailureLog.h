#pragma once
// Says each failing file condition once: a full device would otherwise give one error line per
// event or per key written. A file is named by its path (or any text that names what failed), and a
// condition by its reason; the same reason again is silent until a write to that file succeeds.
// Safe from any thread.

#include <string_view>

namespace qs::FileFailureLog {

// Writes line to the error log unless `condition` is already the one said for `file`. Returns
// whether it wrote.
bool Failed(std::string_view file, std::string_view condition, std::string_view line);

// The file took a write: its next failure is said again.
void Succeeded(std::string_view file);

} // namespace qs::FileFailureLog
