#pragma once
// The player character's controller.

#include "engine/core/Engine.h"

namespace qs {

class Player : public Behaviour<Player> {
    QS_COMPONENT(Player)
public:
    int Health = 100;
    bool IsDead = false;

    int PlayerHealth() const { return Health; }
    void Revived();
};

} // namespace qs
