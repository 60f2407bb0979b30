#include "engine/core/Random.h"

#include "engine/core/EngineLocal.h"

#include <cmath>

namespace qs {

namespace {
struct RandomState {
    uint64_t state = 0x853c49e6748fea9bULL;
};
// Each engine has its own source, seeded when the engine is made.
EngineLocal<RandomState> s_random;
} // namespace

void Random::InitState(uint64_t seed) {
    s_random->state = seed * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL;
}

uint64_t Random::Next() {
    // splitmix64: small, fast and the same on every platform.
    uint64_t z = (s_random->state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(Next() % span));
}

float Random::value() {
    return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vector3 Random::onUnitSphere() {
    // Uniform on the sphere: z uniform in [-1, 1], longitude uniform.
    float z = Range(-1.f, 1.f);
    float phi = Range(0.f, 6.2831853f);
    float r = std::sqrt(std::max(0.f, 1.f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

Vector3 Random::insideUnitSphere() {
    return onUnitSphere() * std::cbrt(value());
}

} // namespace qs
