#pragma once
// Conversions between the engine's glm values and Bullet's. Internal to the
// physics module: no public header includes this.
#include <btBulletDynamicsCommon.h>

#include "engine/math/types.h"

namespace Kelvane::Engine::detail {

inline btVector3 toBullet(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBullet(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform toBullet(Quat rotation, Vec3 position) {
    return btTransform(toBullet(rotation), toBullet(position));
}
inline Vec3 fromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat fromBullet(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

inline bool isFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool isFinite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace Kelvane::Engine::detail
