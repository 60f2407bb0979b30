#pragma once
// A marker component kept in level content; it has no behaviour.

#include "engine/core/Engine.h"

namespace qs {

class GameData : public Behaviour<GameData> {
    QS_COMPONENT(GameData)
};

} // namespace qs
