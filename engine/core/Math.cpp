#include "engine/core/Math.h"

#include <cmath>

namespace qs::Math {

Quaternion Euler(Vector3 degrees) {
    // With y up and these axis signs, the right-handed axis rotations read the
    // same as the left-handed ones, so plain axis-angle products serve.
    Quaternion qx = glm::angleAxis(degrees.x * kDeg2Rad, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(degrees.y * kDeg2Rad, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(degrees.z * kDeg2Rad, Vector3(0, 0, 1));
    return qy * qx * qz;
}

static float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.f);
    if (r < 0.f)
        r += 360.f;
    if (r >= 360.f)
        r -= 360.f;
    return r;
}

Vector3 EulerAngles(const Quaternion& q) {
    // R = Ry * Rx * Rz; read the angles back from the matrix.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    float sinX = -m[2][1];
    sinX = sinX > 1.f ? 1.f : (sinX < -1.f ? -1.f : sinX);
    float x = std::asin(sinX);
    float y, z;
    if (std::fabs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    float len = glm::length(forward);
    if (len < 1e-6f)
        return Identity();
    Vector3 f = forward / len;
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f)
        r = glm::cross(Vector3(0, 0, 1), f);
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float dist = glm::length(d);
    if (dist <= maxDistanceDelta || dist == 0.f)
        return target;
    return current + d / dist * maxDistanceDelta;
}

} // namespace qs::Math
