/*
 * Keeps two tiers and two progress counters as separate integers in the preference store. Until
 * first written, tiers read as 1 and counters as 0, and increments stop at the 32-bit maximum.
 */
#include "game/progress/MissionsPrefs.h"

#include "engine/storage/Prefs.h"
#include "game/progress/SaturatingAdd.h"

namespace qs {

int MissionsPrefs::Mission1Count() {
    return Prefs::GetInt(Mission1, 1);
}

int MissionsPrefs::Mission2Count() {
    return Prefs::GetInt(Mission2, 1);
}

int MissionsPrefs::GetKillCount() {
    return Prefs::GetInt(KillCount, 0);
}

int MissionsPrefs::GetCompleteLevelCount() {
    return Prefs::GetInt(CompleteLevelCount, 0);
}

void MissionsPrefs::AddKillCount() {
    Prefs::SetInt(KillCount, SaturatingAdd(GetKillCount(), 1));
}

void MissionsPrefs::AddCompleteLevelCount() {
    Prefs::SetInt(CompleteLevelCount, SaturatingAdd(GetCompleteLevelCount(), 1));
}

// No target is checked here, so the caller must do that first. Tier 1 with 12 kills becomes tier 2
// with 0 kills.
void MissionsPrefs::Mission1Complete() {
    Prefs::SetInt(Mission1, SaturatingAdd(Mission1Count(), 1));
    ResetKillCount();
}

void MissionsPrefs::Mission2Complete() {
    Prefs::SetInt(Mission2, SaturatingAdd(Mission2Count(), 1));
    ResetCompleteLevelCount();
}

void MissionsPrefs::ResetKillCount() {
    Prefs::SetInt(KillCount, 0);
}

void MissionsPrefs::ResetCompleteLevelCount() {
    Prefs::SetInt(CompleteLevelCount, 0);
}

} // namespace qs
