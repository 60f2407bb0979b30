/*
 * Reads and advances a stored counter that counts as 1 until first written, so the first increment
 * stores 2.
 */
#include "game/progress/GameDataPrefs.h"

#include "engine/storage/Prefs.h"
#include "game/progress/SaturatingAdd.h"

namespace qs {

int GameDataPrefs::GetTotalLevel() {
    return Prefs::GetInt(Level, 1);
}

void GameDataPrefs::IncrementTotalLevel() {
    Prefs::SetInt(Level, SaturatingAdd(GetTotalLevel(), 1));
}

} // namespace qs
