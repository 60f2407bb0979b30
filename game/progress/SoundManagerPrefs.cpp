/*
 * Saves two flags whose getters return the opposite of what the setters take: after
 * SetVFXMute(true), GetVFXMute() is false, and an unset flag reads true.
 */
#include "game/progress/SoundManagerPrefs.h"

#include "engine/storage/Prefs.h"

namespace qs {

void SoundManagerPrefs::SetVFXMute(bool isMute) {
    Prefs::SetInt(VFX, isMute ? 1 : 0);
}

void SoundManagerPrefs::SetMusicMute(bool isMute) {
    Prefs::SetInt(Music, isMute ? 1 : 0);
}

bool SoundManagerPrefs::GetVFXMute() {
    return Prefs::GetInt(VFX, 0) != 1;
}

bool SoundManagerPrefs::GetMusicMute() {
    return Prefs::GetInt(Music, 0) != 1;
}

} // namespace qs
