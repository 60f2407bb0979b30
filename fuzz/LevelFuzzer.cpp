// The level reader: any text either gives a level or is refused with what is wrong and where.

#include "content/LevelData.h"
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
    qs::fuzz::ErrorBudget budget(0);
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto level = qs::ParseLevel(text, "fuzz.json", error);
    if (!level && error.find("fuzz.json") == std::string::npos) {
        std::fprintf(stderr, "a refused level does not name its file: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
