#pragma once
// One guard's behaviour.

#include "engine/core/Engine.h"

namespace qs {

class EnemyAI : public Behaviour<EnemyAI> {
    QS_COMPONENT(EnemyAI)
public:
    // Alert: one second of forced pursuit, then six of search.
    void ActiveEnemy();

    float ForceActiveAI = 0.f;
    float FastPatrol = 0.f;
};

} // namespace qs
