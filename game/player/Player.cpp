#include "game/player/Player.h"

namespace qs {

void Player::Revived() {
    IsDead = false;
    Health = 100;
}

} // namespace qs
