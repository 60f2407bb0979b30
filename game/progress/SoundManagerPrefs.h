#pragma once
// The mute flags of the effects and the music.

#include <string_view>

namespace qs {

class SoundManagerPrefs {
public:
    static constexpr std::string_view VFX = "VFX";
    static constexpr std::string_view Music = "Music";

    // Store 1 when muted and 0 when audible.
    static void SetVFXMute(bool isMute);
    static void SetMusicMute(bool isMute);

    // Despite the names, true means audible: only a stored 1 mutes. The sound toggles rely on this.
    static bool GetVFXMute();
    static bool GetMusicMute();
};

} // namespace qs
