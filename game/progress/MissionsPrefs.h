#pragma once
// The two missions: a tier each and the counter that the current tier is judged on.

#include <string_view>

namespace qs {

class MissionsPrefs {
public:
    static constexpr std::string_view Mission1 = "Mission1";
    static constexpr std::string_view Mission2 = "Mission2";
    static constexpr std::string_view KillCount = "KillCount";
    static constexpr std::string_view CompleteLevelCount = "CompleteLevelCount";

    static int Mission1Count();
    static int Mission2Count();
    static int GetKillCount();
    static int GetCompleteLevelCount();
    static void AddKillCount();
    static void AddCompleteLevelCount();

    // Claiming raises the tier and restarts the counter; progress beyond the target is lost.
    static void Mission1Complete();
    static void Mission2Complete();

private:
    static void ResetKillCount();
    static void ResetCompleteLevelCount();
};

} // namespace qs
