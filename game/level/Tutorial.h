#pragma once
// Marks a level's tutorial overlay, which the level manager hides when the level ends.

#include "engine/core/Engine.h"

namespace qs {

class Tutorial : public Behaviour<Tutorial> {
    QS_COMPONENT(Tutorial)
};

} // namespace qs
