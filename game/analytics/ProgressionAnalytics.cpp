/*
 * Maps levelProgress to a start, complete or fail event and builds the text once, so both services
 * get the same string: a total level of 12 gives "Level 12", while Progression keeps just "12".
 */
#include "game/analytics/ProgressionAnalytics.h"

#include "game/analytics/FBAnalytics.h"
#include "game/progress/GameDataPrefs.h"
#include "sdk/analytics/GameAnalytics.h"

namespace qs {

void ProgressionAnalytics::Start() {
    Progression = std::to_string(GameDataPrefs::GetTotalLevel());
    const std::string level = "Level " + Progression;
    // This is null when no front is alive; GameAnalytics still gets its event then.
    FBAnalytics* firebase = FBAnalytics::Instance();
    switch (levelProgress) {
    case LevelProgress::LevelStart:
        GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, level);
        if (firebase)
            firebase->LevelStart(level);
        break;
    case LevelProgress::LevelWon:
        GameAnalytics::NewProgressionEvent(GAProgressionStatus::Complete, level);
        if (firebase)
            firebase->LevelComplete(level);
        break;
    case LevelProgress::LevelFailed:
        GameAnalytics::NewProgressionEvent(GAProgressionStatus::Fail, level);
        if (firebase)
            firebase->LevelFail(level);
        break;
    }
}

} // namespace qs
