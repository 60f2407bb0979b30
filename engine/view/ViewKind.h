#pragma once
// What the view draws of a component, given by each view component type's constructor (as the
// component's system kind), so the frame's walk reads it without a cast or a lookup. Derived
// component types draw as the view type they extend.

#include <cstdint>

namespace qs {

enum class ViewKind : std::uint8_t {
    None,
    MeshRenderer,
    LineRenderer,
    TrailRenderer,
    ParticleSystem,
    SpriteRenderer,
    Character
};

} // namespace qs
