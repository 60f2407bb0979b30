#include "game/enemies/EnemyAI.h"

namespace qs {

void EnemyAI::ActiveEnemy() {
    ForceActiveAI = 1.f;
    FastPatrol = 6.f;
}

} // namespace qs
