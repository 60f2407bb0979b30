#pragma once
// Math conventions: left-handed, y up. Yaw 0 looks along +z, yaw 90 along +x.
// Euler angles are in degrees and applied z first, then x, then y.

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace qs {

constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    glm::vec4 vec() const { return {r, g, b, a}; }
};

struct Ray {
    Vector3 origin{0.f};
    Vector3 direction{0.f, 0.f, 1.f};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

namespace Math {

inline Quaternion Identity() {
    return Quaternion(1.f, 0.f, 0.f, 0.f);
}
Quaternion Euler(Vector3 degrees);
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3(x, y, z));
}
// Euler angles of a rotation, each in [0, 360).
Vector3 EulerAngles(const Quaternion& rotation);
// The rotation whose forward (+z) is `forward`, keeping `up` as close to +y as possible.
Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3(0, 1, 0));
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
inline float Clamp01(float v) {
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}
inline Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace Math
} // namespace qs
