#pragma once
// Reports the level's progression once, when its object first starts: GameAnalytics
// with "Level N", then the Firebase front with the same text. The level number is
// read at that moment.

#include "engine/core/Engine.h"

#include <string>

namespace qs {

class ProgressionAnalytics : public Behaviour<ProgressionAnalytics> {
    QS_COMPONENT(ProgressionAnalytics)
public:
    enum class LevelProgress { LevelStart = 0, LevelWon = 1, LevelFailed = 2 };

    LevelProgress levelProgress = LevelProgress::LevelStart;
    std::string Progression;

protected:
    void Start() override;
};

} // namespace qs
