#include <algorithm>

#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_impl.h"
#include "engine/geometry/mesh_data.h"

namespace Kelvane::Engine {

using namespace detail;

namespace {

// Bullet's ray test against convex shapes is iterative and stops within a
// millimetre; the exact test below refines it. Candidates Bullet places up
// to this far behind the best exact hit are still looked at.
constexpr float kBulletSlack = 0.002f;

struct RayCollector : btCollisionWorld::RayResultCallback {
    using Found = PhysicsWorld::Impl::RayFound;

    RayCollector(const PhysicsWorld::Impl& world, Vec3 from, Vec3 unitDirection, float rayLength, bool withTriggers,
                 bool every, std::vector<Found>& hits)
        : impl(world),
          origin(from),
          direction(unitDirection),
          length(rayLength),
          triggers(withTriggers),
          all(every),
          found(hits) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (triggers) return true;
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return !(object->getUserIndex() == kColliderTag &&
                 static_cast<const ColliderProxy*>(object->getUserPointer())->trigger);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* p = impl.proxyOf(r.m_collisionObject, part);
        if (!p || (!triggers && p->trigger)) return m_closestHitFraction;
        const btTransform world = impl.worldTransformOf(*p);
        std::optional<Found> hit = p->built.scaled.kind == ShapeKind::Mesh
                                       ? meshHit(*p, world, r, part)
                                       : convexHit(*p, world, r, normalInWorldSpace);
        if (!hit || hit->distance > length) return m_closestHitFraction;
        keep(*hit);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }

    std::optional<Found> convexHit(ColliderProxy& p, const btTransform& world,
                                   const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) const {
        const Vec3 localOrigin = fromBullet(world.invXform(toBullet(origin)));
        const Vec3 localDirection = fromBullet(world.getBasis().transpose() * toBullet(direction));
        if (auto entry = rayEnter(p.built.scaled, localOrigin, localDirection))
            return Found{&p, entry->distance, fromBullet(world.getBasis() * toBullet(entry->normal))};
        if (shapeContains(p.built.scaled, localOrigin)) return std::nullopt;  // starts inside it
        // A graze the exact test rounds away: take Bullet's answer.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : world.getBasis() * r.m_hitNormalLocal;
        return Found{&p, r.m_hitFraction * length, glm::normalize(fromBullet(n))};
    }

    std::optional<Found> meshHit(ColliderProxy& p, const btTransform& world, const btCollisionWorld::LocalRayResult& r,
                                 int triangle) const {
        Found f{&p, r.m_hitFraction * length, -direction};
        const MeshData* mesh = p.mesh.get();
        if (mesh && triangle >= 0 && static_cast<std::size_t>(triangle) < mesh->triangleCount()) {
            const Vec3 s = p.built.scaled.meshScale;
            const std::size_t i = static_cast<std::size_t>(triangle) * 3;
            const Vec3 a = s * mesh->vertices[mesh->indices[i]];
            const Vec3 b = s * mesh->vertices[mesh->indices[i + 1]];
            const Vec3 c = s * mesh->vertices[mesh->indices[i + 2]];
            Vec3 n = fromBullet(world.getBasis() * toBullet(glm::cross(b - a, c - a)));
            if (glm::dot(n, n) > 0) {
                n = glm::normalize(n);
                f.normal = glm::dot(n, direction) > 0 ? -n : n;  // facing the ray's origin
            }
        }
        return f;
    }

    void keep(const Found& hit) {
        if (all) {
            auto same = std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.proxy == hit.proxy; });
            if (same == found.end())
                found.push_back(hit);
            else if (hit.distance < same->distance)
                *same = hit;
            return;
        }
        if (found.empty())
            found.push_back(hit);
        else if (hit.distance < found.front().distance)
            found.front() = hit;
        m_closestHitFraction = std::min(1.0f, (found.front().distance + kBulletSlack) / length);
    }

    const PhysicsWorld::Impl& impl;
    Vec3 origin, direction;
    float length;
    bool triggers, all;
    std::vector<Found>& found;
};

// The part [0, maxDistance] of the ray inside the box, or a negative length
// when it misses.
float clipToBox(Vec3 origin, Vec3 direction, float maxDistance, Vec3 lo, Vec3 hi) {
    float enter = 0, leave = maxDistance;
    for (int i = 0; i < 3; ++i) {
        if (direction[i] == 0) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return -1;
            continue;
        }
        float a = (lo[i] - origin[i]) / direction[i];
        float b = (hi[i] - origin[i]) / direction[i];
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
    }
    return enter <= leave ? leave : -1;
}

}  // namespace

const std::vector<PhysicsWorld::Impl::RayFound>& PhysicsWorld::Impl::castRay(Vec3 origin, Vec3 direction,
                                                                             float maxDistance, bool includeTriggers,
                                                                             bool all, bool syncFirst) {
    rayFound.clear();
    if (!isFinite(origin) || !isFinite(direction) || !(maxDistance >= 0)) return rayFound;
    const float norm = glm::length(direction);
    if (!(norm > 0) || !std::isfinite(norm)) return rayFound;
    direction /= norm;
    if (syncFirst) sync(false);
    if (colliders.empty()) return rayFound;
    // A ray of unbounded length ends where the world's bounds do; the hit
    // point is only as precise as the ray is short.
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    const float length = clipToBox(origin, direction, maxDistance, fromBullet(lo) - Vec3(1), fromBullet(hi) + Vec3(1));
    if (!(length > 0)) return rayFound;
    RayCollector collector(*this, origin, direction, length, includeTriggers, all, rayFound);
    dynamics.rayTest(toBullet(origin), toBullet(origin + direction * length), collector);
    std::sort(rayFound.begin(), rayFound.end(), [](const RayFound& a, const RayFound& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.proxy->id < b.proxy->id;
    });
    return rayFound;
}

}  // namespace Kelvane::Engine
