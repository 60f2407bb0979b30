#pragma once
// Every sound the game plays, synthesised once at start-up.

#include "engine/audio/AudioClip.h"

#include <string_view>
#include <vector>

namespace qs {

class SoundBank {
public:
    static constexpr std::string_view kKill = "Kill";
    static constexpr std::string_view kGunShot = "GunShot";
    static constexpr std::string_view kDiamond = "Diamond";
    static constexpr std::string_view kClick = "Click";
    static constexpr std::string_view kVictory = "Victory";
    static constexpr std::string_view kFailed = "Failed";
    // The menu's music and the levels' own; both loop seamlessly.
    static constexpr std::string_view kMusic = "Music";
    static constexpr std::string_view kLevelMusic = "LevelMusic";

    // Synthesises every clip.
    SoundBank();

    // The game's own bank, one per process. StartShared begins synthesising it on a worker (the app
    // does so at launch, so it is ready by the time the first scene needs it); Shared waits for that
    // worker, or synthesises the bank right there when nothing started it. Both may be called again.
    static void StartShared();
    static const SoundBank& Shared();

    // Returns nullptr, with an error line, for a name the bank does not have.
    AudioClipPtr Get(std::string_view name) const;
    const std::vector<AudioClipPtr>& clips() const { return m_clips; }
    // Wall-clock time the constructor spent synthesising.
    float synthesisMilliseconds() const { return m_milliseconds; }

private:
    std::vector<AudioClipPtr> m_clips;
    float m_milliseconds = 0.f;
};

} // namespace qs
