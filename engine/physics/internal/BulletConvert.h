#pragma once
// Conversions between our glm values and Bullet's; both use the same quaternion convention.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace qs {

inline btVector3 ToBullet(glm::vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBullet(glm::quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform ToBullet(glm::vec3 position, glm::quat rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

} // namespace qs
