// The input-script parser: any text either parses or is refused naming a line.

#include "app/ScriptPlayer.h"
#include "fuzz/FuzzLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qs::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A limit of 0 makes the first error line abort, so the parser must report through the error
    // string alone.
    qs::fuzz::ErrorBudget budget(0);
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto commands = qs::ScriptPlayer::Parse(text, error);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (!commands && error.rfind("line ", 0) != 0) {
        std::fprintf(stderr, "a refused script does not name its line: %s\n", error.c_str());
        std::abort();
    }
    if (commands) {
        for (const qs::ScriptCommand& c : *commands) {
            // Lines count from 1, while a command of 0 frames is accepted.
            if (c.line < 1 || c.frames < 0) {
                std::fprintf(stderr, "a parsed command has line %d and %d frames\n", c.line, c.frames);
                std::abort();
            }
        }
    }
    return 0;
}
