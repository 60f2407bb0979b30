#pragma once
// The level counter.

#include <string_view>

namespace qs {

class GameDataPrefs {
public:
    static constexpr std::string_view Level = "Level";

    // Number of the next regular level, counting from 1; not capped.
    static int GetTotalLevel();
    static void IncrementTotalLevel();
};

} // namespace qs
