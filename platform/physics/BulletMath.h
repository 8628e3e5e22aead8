#pragma once

// Internal: conversions between the engine's math and Bullet's. Components map one to one (the
// rotation math is the same on both sides).

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <LinearMath/btTransform.h>

#include <cmath>
#include <cstring>

namespace kx {

inline btVector3 toBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform toBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

inline bool isFinite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
inline bool isFinite(const btTransform& t) {
    const btMatrix3x3& b = t.getBasis();
    return isFinite(t.getOrigin()) && isFinite(b[0]) && isFinite(b[1]) && isFinite(b[2]);
}

// Bitwise comparison of transform matrices: any write by game code shows.
inline bool sameMatrix(const float* a, const float* b) {
    return std::memcmp(a, b, 16 * sizeof(float)) == 0;
}

} // namespace kx
