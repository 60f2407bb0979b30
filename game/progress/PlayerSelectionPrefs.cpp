/*
 * Stores three character numbers in the preference store, each reading as 0 until written, so
 * character 0 is selected and owned from the start.
 */
#include "game/progress/PlayerSelectionPrefs.h"

#include "engine/storage/Prefs.h"
#include "game/progress/SaturatingAdd.h"

namespace qs {

int PlayerSelectionPrefs::GetSelectedPlayer() {
    return Prefs::GetInt(SelectedPlayer, 0);
}

void PlayerSelectionPrefs::SetSelectedPlayer(int playerNumber) {
    Prefs::SetInt(SelectedPlayer, playerNumber);
    // Invoked after the store is written, so callbacks can read the new number; choosing the same
    // character again still fires it.
    OnSelectedPlayerChanged.Invoke();
}

int PlayerSelectionPrefs::TotalPlayerUnlock() {
    return Prefs::GetInt(TotalPlayerPlayerUnlock, 0);
}

void PlayerSelectionPrefs::IncreamentTotalPlayerUnlock() {
    Prefs::SetInt(TotalPlayerPlayerUnlock, SaturatingAdd(TotalPlayerUnlock(), 1));
}

int PlayerSelectionPrefs::TotalPlayerTry() {
    return Prefs::GetInt(TryPlayer, 0);
}

void PlayerSelectionPrefs::SetTryPlayer(int number) {
    Prefs::SetInt(TryPlayer, number);
}

} // namespace qs
