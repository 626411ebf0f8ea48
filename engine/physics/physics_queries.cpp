#include <algorithm>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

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
// Bullet's convex ray test counts a ray that passes within about a
// centimetre of a shape as a hit. A ray the exact test finds missing by
// less than this is handed to Bullet, which has the last word on grazes.
constexpr float kGraze = 0.025f;
// Bounds of what rays can hit are this much larger than Bullet's, so that
// every graze is looked at.
constexpr float kBoundsPad = kGraze + 0.005f;

// Bullet's answer for one shape: the nearest hit, if any.
struct ShapeProbe : btCollisionWorld::RayResultCallback {
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = r.m_hitNormalLocal;
        inWorld = normalInWorldSpace;
        return m_closestHitFraction;
    }
    btVector3 normal{0, 1, 0};
    bool inWorld = true;
};

ScaledShape grown(ScaledShape s, float by) {
    s.halfExtents += Vec3(by);
    s.radius += by;
    return s;
}

// The Bullet object that holds the collider's shape.
const btCollisionObject* objectOf(const ColliderProxy& p) { return p.body ? p.body->rigid.get() : p.object.get(); }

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

    // Bullet's ray test of a mesh reports each triangle it crosses here.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* p = impl.proxyOf(r.m_collisionObject, part);
        if (!p || (!triggers && p->trigger) || p->built.scaled.kind != ShapeKind::Mesh) return m_closestHitFraction;
        std::optional<Found> hit = meshHit(*p, impl.worldTransformOf(*p), r, part);
        if (!hit || hit->distance > length) return m_closestHitFraction;
        keep(*hit);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }

    // A box, ball or capsule: the exact entry point, in the shape's space.
    std::optional<Found> convexHit(const PhysicsWorld::Impl::QueryItem& item) const {
        const btTransform& world = item.world;
        const Vec3 localOrigin = fromBullet(world.invXform(toBullet(origin)));
        const Vec3 localDirection = fromBullet(world.getBasis().transpose() * toBullet(direction));
        const ScaledShape& shape = item.shape;
        if (shapeContains(shape, localOrigin)) return std::nullopt;  // starts inside it
        if (auto entry = rayEnter(shape, localOrigin, localDirection))
            return Found{item.proxy, entry->distance, fromBullet(world.getBasis() * toBullet(entry->normal)),
                         item.collider};
        const ScaledShape near = grown(shape, kGraze);
        if (!shapeContains(near, localOrigin) && !rayEnter(near, localOrigin, localDirection)) return std::nullopt;
        // A graze the exact test rounds away: take Bullet's answer.
        ColliderProxy& p = *item.proxy;
        ShapeProbe probe;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), toBullet(origin)),
                                        btTransform(btQuaternion::getIdentity(), toBullet(origin + direction * length)),
                                        const_cast<btCollisionObject*>(objectOf(p)), p.built.shape.get(), world, probe);
        if (!probe.hasHit()) return std::nullopt;
        btVector3 n = probe.inWorld ? probe.normal : world.getBasis() * probe.normal;
        return Found{&p, probe.m_closestHitFraction * length, glm::normalize(fromBullet(n)), p.collider};
    }

    // Every collider whose bounds the ray meets, from the query tree.
    float visit(const PhysicsWorld::Impl::QueryItem& item, float reach) {
        if (item.trigger && !triggers) return reach;
        if (item.shape.kind == ShapeKind::Mesh) {
            ColliderProxy& p = *item.proxy;
            btCollisionWorld::rayTestSingle(
                btTransform(btQuaternion::getIdentity(), toBullet(origin)),
                btTransform(btQuaternion::getIdentity(), toBullet(origin + direction * length)),
                const_cast<btCollisionObject*>(objectOf(p)), p.built.shape.get(), item.world, *this);
        } else if (auto hit = convexHit(item); hit && hit->distance <= length) {
            keep(*hit);
        }
        return all || found.empty() ? reach : found.front().distance;
    }

    std::optional<Found> meshHit(ColliderProxy& p, const btTransform& world, const btCollisionWorld::LocalRayResult& r,
                                 int triangle) const {
        Found f{&p, r.m_hitFraction * length, -direction, p.collider};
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
        else if (hit.distance < found.front().distance ||
                 (hit.distance == found.front().distance && hit.proxy->id < found.front().proxy->id))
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
    for (int i = 0; i < 3; ++i)
        if (direction[i] == 0 && (origin[i] < lo[i] || origin[i] > hi[i])) return -1;
#if defined(__SSE2__)
    // The six divisions side by side (rounded as one by one); an axis the
    // ray runs across, and the fourth lane, clip nothing.
    const __m128 d = _mm_setr_ps(direction.x, direction.y, direction.z, 0);
    const __m128 across = _mm_cmpeq_ps(d, _mm_setzero_ps());
    const __m128 o = _mm_setr_ps(origin.x, origin.y, origin.z, 0);
    const __m128 safeD = _mm_or_ps(_mm_andnot_ps(across, d), _mm_and_ps(across, _mm_set1_ps(1)));
    const __m128 a = _mm_div_ps(_mm_sub_ps(_mm_setr_ps(lo.x, lo.y, lo.z, 0), o), safeD);
    const __m128 b = _mm_div_ps(_mm_sub_ps(_mm_setr_ps(hi.x, hi.y, hi.z, 0), o), safeD);
    const __m128 near = _mm_andnot_ps(across, _mm_min_ps(a, b));
    const __m128 far = _mm_or_ps(_mm_andnot_ps(across, _mm_max_ps(a, b)), _mm_and_ps(across, _mm_set1_ps(INFINITY)));
    // Largest entry and smallest exit across the lanes (the fourth lane
    // enters at 0), kept in registers.
    __m128 in = _mm_max_ps(near, _mm_shuffle_ps(near, near, _MM_SHUFFLE(1, 0, 3, 2)));
    in = _mm_max_ps(in, _mm_shuffle_ps(in, in, _MM_SHUFFLE(2, 3, 0, 1)));
    __m128 out = _mm_min_ps(far, _mm_shuffle_ps(far, far, _MM_SHUFFLE(1, 0, 3, 2)));
    out = _mm_min_ps(out, _mm_shuffle_ps(out, out, _MM_SHUFFLE(2, 3, 0, 1)));
    const float enter = _mm_cvtss_f32(in);
    const float leave = std::min(maxDistance, _mm_cvtss_f32(out));
#else
    float enter = 0, leave = maxDistance;
    for (int i = 0; i < 3; ++i) {
        if (direction[i] == 0) continue;
        float a = (lo[i] - origin[i]) / direction[i];
        float b = (hi[i] - origin[i]) / direction[i];
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
    }
#endif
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
    takeInJoining();  // the world's bounds below count them
    refreshQueries();
    if (queryTree.size() == 0) return rayFound;
    // A ray of unbounded length ends where the world's bounds do; the hit
    // point is only as precise as the ray is short.
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    const float length = clipToBox(origin, direction, maxDistance, fromBullet(lo) - Vec3(1), fromBullet(hi) + Vec3(1));
    if (!(length > 0)) return rayFound;
    RayCollector collector(*this, origin, direction, length, includeTriggers, all, rayFound);
    queryTree.cast(origin, direction, length,
                   [&](std::uint32_t slot, float reach) { return collector.visit(queryItems[slot], reach); });
    std::sort(rayFound.begin(), rayFound.end(), [](const RayFound& a, const RayFound& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.proxy->id < b.proxy->id;
    });
    return rayFound;
}

void PhysicsWorld::Impl::refreshQueries() {
    if (queryStale.empty()) return;
    queryTree.beginBatch();
    for (ColliderProxy* p : queryStale)
        if (p) {
            p->queryStaleAt = ColliderProxy::kUnlisted;
            placeForQueries(*p);
        }
    queryStale.clear();
    queryTree.endBatch();
}

// Where rays meet the collider: the bounds and placement of its shape as
// Bullet holds it, or nowhere while Bullet's world does not hold it.
void PhysicsWorld::Impl::placeForQueries(ColliderProxy& p) {
    const bool held =
        p.usable() && (p.body ? p.body->inWorld && !p.body->membersChanged && p.child >= 0 : p.objectInWorld);
    if (!held) {
        leaveQueries(p);
        return;
    }
    const btTransform placement = worldTransformOf(p);
    btVector3 lo, hi;
    p.built.shape->getAabb(placement, lo, hi);
    const Bounds bounds{fromBullet(lo) - Vec3(kBoundsPad), fromBullet(hi) + Vec3(kBoundsPad)};
    if (!isFinite(bounds.lo) || !isFinite(bounds.hi)) {
        leaveQueries(p);
        return;
    }
    if (p.querySlot == QueryTree::kNone) {
        p.querySlot = queryTree.insert(bounds);
        if (queryItems.size() < queryTree.slotCount()) queryItems.resize(queryTree.slotCount());
    } else {
        queryTree.update(p.querySlot, bounds);
    }
    queryItems[p.querySlot] = {placement, p.built.scaled, &p, p.collider, p.trigger};
}

void PhysicsWorld::Impl::leaveQueries(ColliderProxy& p) {
    if (p.querySlot == QueryTree::kNone) return;
    queryTree.erase(p.querySlot);
    queryItems[p.querySlot].proxy = nullptr;
    p.querySlot = QueryTree::kNone;
}

}  // namespace Kelvane::Engine
