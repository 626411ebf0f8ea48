/*
 * Turns a collider's sizes and a world scale into a Bullet shape plus the scaled numbers behind
 * it, then answers point and ray questions from those numbers alone. buildShape makes the scale
 * positive and refuses unusable input before a builder for the kind runs; a refusal leaves the
 * shape null and says why in the error text. shapeContains and rayEnter work in the shape's own
 * space, and rayEnter needs a unit direction and a start that shapeContains has ruled out. Mesh
 * shapes get no answer from either.
 */
#include "engine/physics/bullet_shape.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/physics/bullet_math.h"
#include "engine/physics/mesh_shape_cache.h"

namespace Kelvane::Engine::detail {

namespace {

// Bullet keeps a collision margin inside convex shapes; thin boxes need a
// thinner one or their inner box would turn inside out.
constexpr float kMargin = 0.04f;
constexpr float kSmallest = 1e-4f;  // sizes below this are raised to it

float largest(Vec3 v) { return std::max({v.x, v.y, v.z}); }

std::string describeSizes(const ColliderShape& s) {
    return "size (" + std::to_string(s.size.x) + ", " + std::to_string(s.size.y) + ", " + std::to_string(s.size.z) +
           "), radius " + std::to_string(s.radius) + ", height " + std::to_string(s.height);
}

BuiltShape buildBox(const ColliderShape& s, Vec3 scale) {
    BuiltShape b;
    Vec3 half = glm::max(glm::abs(s.size * scale) * 0.5f, Vec3(kSmallest));
    b.scaled.kind = ShapeKind::Box;
    b.scaled.halfExtents = half;
    auto box = std::make_unique<btBoxShape>(toBullet(half));
    // Half extents (1, 0.02, 1) give a margin of 0.01; from 0.08 upward on every axis the full
    // 0.04 applies.
    box->setMargin(std::min(kMargin, 0.5f * std::min({half.x, half.y, half.z})));
    b.shape = std::move(box);
    return b;
}

BuiltShape buildSphere(const ColliderShape& s, Vec3 scale) {
    BuiltShape b;
    b.scaled.kind = ShapeKind::Sphere;
    b.scaled.radius = std::max(std::abs(s.radius) * largest(scale), kSmallest);
    b.shape = std::make_unique<btSphereShape>(b.scaled.radius);
    return b;
}

// Bullet takes the length between the cap centres, not end to end. Radius 0.5 and height 2 along y
// under scale (1, 3, 2) give radius 0.5 * 2 = 1, height 6 and a segment of 4, so halfSegment is 2.
BuiltShape buildCapsule(const ColliderShape& s, Vec3 scale) {
    BuiltShape b;
    const int axis = s.axis;
    const float along = scale[axis];
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float radius = std::max(std::abs(s.radius) * across, kSmallest);
    const float height = std::abs(s.height) * along;
    // A height below two radii leaves no straight part: the segment stops at 0 and the capsule
    // becomes a ball.
    const float segment = std::max(height - 2 * radius, 0.0f);
    b.scaled.kind = ShapeKind::Capsule;
    b.scaled.radius = radius;
    b.scaled.halfSegment = segment * 0.5f;
    b.scaled.axis = axis;
    if (axis == 0)
        b.shape = std::make_unique<btCapsuleShapeX>(radius, segment);
    else if (axis == 2)
        b.shape = std::make_unique<btCapsuleShapeZ>(radius, segment);
    else
        b.shape = std::make_unique<btCapsuleShape>(radius, segment);
    return b;
}

}  // namespace

BuiltShape buildShape(const ColliderShape& s, const std::shared_ptr<const MeshData>& mesh, Vec3 scale,
                      MeshShapeCache& meshes) {
    // The builders pick the larger scale components, which only works on magnitudes: scale (-3, 1,
    // 1) must make a ball three times as large, not once.
    scale = glm::abs(scale);
    // Checked before any size is raised to the minimum, because std::max(NaN, kSmallest) returns
    // NaN and would pass it on to Bullet.
    if (!isFinite(scale) || !isFinite(s.center) || !isFinite(s.size) || !std::isfinite(s.radius) ||
        !std::isfinite(s.height)) {
        BuiltShape bad;
        bad.error = "the shape or the object's scale is not a finite number (" + describeSizes(s) + ")";
        return bad;
    }
    switch (s.kind) {
        case ShapeKind::Box:
            return buildBox(s, scale);
        case ShapeKind::Sphere:
            return buildSphere(s, scale);
        case ShapeKind::Capsule:
            // Must come before buildCapsule, which uses the axis as an index into the scale.
            if (s.axis < 0 || s.axis > 2) {
                BuiltShape bad;
                bad.error = "direction " + std::to_string(s.axis) + " is not an axis (0 x, 1 y, 2 z)";
                return bad;
            }
            return buildCapsule(s, scale);
        case ShapeKind::Mesh: {
            BuiltShape b;
            b.scaled.kind = ShapeKind::Mesh;
            // The order matters: the null test guards the calls on the mesh after it.
            if (!mesh || mesh->triangleCount() == 0) {
                b.error = "it has no triangles";
            } else if (!mesh->valid()) {
                b.error = "its triangles name vertices it does not have";
            } else if (largest(scale) <= 0) {
                b.error = "the object's scale is zero";
            } else {
                // A scale that is flat on some axes only is still accepted: (2, 0, 2) becomes (2,
                // 0.0001, 2).
                b.scaled.meshScale = glm::max(scale, Vec3(kSmallest));
                b.shape = meshes.acquire(mesh, b.scaled.meshScale);
            }
            return b;
        }
    }
    // Reached only by a kind outside the enum; the result then has a null shape and no error text.
    return {};
}

// Points exactly on the surface count as inside.
bool shapeContains(const ScaledShape& s, Vec3 p) {
    switch (s.kind) {
        case ShapeKind::Box:
            return std::abs(p.x) <= s.halfExtents.x && std::abs(p.y) <= s.halfExtents.y &&
                   std::abs(p.z) <= s.halfExtents.z;
        case ShapeKind::Sphere:
            return glm::dot(p, p) <= s.radius * s.radius;
        case ShapeKind::Capsule: {
            // q is the point of the capsule's inner segment nearest to p, so one distance test
            // covers the side and both caps. With halfSegment 0.5 along y and radius 0.5, p = (0,
            // 0.9, 0) gives q.y = 0.5 and 0.16 <= 0.25: inside.
            Vec3 q(0);
            q[s.axis] = std::clamp(p[s.axis], -s.halfSegment, s.halfSegment);
            Vec3 d = p - q;
            return glm::dot(d, d) <= s.radius * s.radius;
        }
        case ShapeKind::Mesh:
            return false;
    }
    return false;
}

namespace {

// Slab test: the ray is in the box while it is between both planes of every axis, so it enters at
// the latest near plane and leaves at the earliest far one. Half extents of 1, origin (-3, 0, 0)
// and direction (1, 0, 0) give enter 2, leave 4 and normal (-1, 0, 0).
std::optional<ShapeEntry> rayEnterBox(Vec3 half, Vec3 o, Vec3 d) {
    // A ray that runs across an axis never changes its coordinate there, so starting outside that
    // slab is a miss. Both branches below rely on this when they leave such axes out.
    for (int i = 0; i < 3; ++i)
        if (d[i] == 0 && std::abs(o[i]) > half[i]) return std::nullopt;
#if defined(__SSE2__)
    // All three slabs at once: the same divisions, rounded the same, without
    // a branch on each outcome. An axis the ray runs across (and the fourth
    // lane) takes no part: its planes lie at infinity.
    const __m128 dv = _mm_setr_ps(d.x, d.y, d.z, 0);
    const __m128 across = _mm_cmpeq_ps(dv, _mm_setzero_ps());
    const __m128 inf = _mm_set1_ps(INFINITY);
    const __m128 ov = _mm_setr_ps(o.x, o.y, o.z, 0);
    const __m128 hv = _mm_setr_ps(half.x, half.y, half.z, 0);
    // Zero components divide by 1 instead, which keeps 0 / 0 from making a NaN; the lanes
    // concerned are overwritten below.
    const __m128 safeD = _mm_or_ps(_mm_andnot_ps(across, dv), _mm_and_ps(across, _mm_set1_ps(1)));
    // Flipping the sign bit of the half extents gives the planes at -half.
    const __m128 a = _mm_div_ps(_mm_sub_ps(_mm_xor_ps(hv, _mm_set1_ps(-0.0f)), ov), safeD);
    const __m128 b = _mm_div_ps(_mm_sub_ps(hv, ov), safeD);
    const __m128 swap = _mm_cmpgt_ps(a, b);  // as `if (a > b) swap(a, b)`
    __m128 lo = _mm_or_ps(_mm_and_ps(swap, b), _mm_andnot_ps(swap, a));
    __m128 hi = _mm_or_ps(_mm_and_ps(swap, a), _mm_andnot_ps(swap, b));
    lo = _mm_or_ps(_mm_andnot_ps(across, lo), _mm_and_ps(across, _mm_set1_ps(-INFINITY)));
    hi = _mm_or_ps(_mm_andnot_ps(across, hi), _mm_and_ps(across, inf));
    alignas(16) float los[4], his[4];
    _mm_store_ps(los, lo);
    _mm_store_ps(his, hi);
    float enter = -INFINITY, leave = INFINITY;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        // Strictly greater, so a lane at minus infinity never becomes the entry axis and an exact
        // edge hit keeps the lower axis.
        if (los[i] > enter) {
            enter = los[i];
            enterAxis = i;
        }
        leave = std::min(leave, his[i]);
    }
#else
    float enter = -INFINITY, leave = INFINITY;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        float a = (-half[i] - o[i]) / d[i];
        float b = (half[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        if (a > enter) {
            enter = a;
            enterAxis = i;
        }
        leave = std::min(leave, b);
    }
#endif
    // enterAxis stays -1 for a zero direction; a negative enter means the box is behind the start
    // or around it.
    if (enterAxis < 0 || enter > leave || enter < 0) return std::nullopt;
    ShapeEntry e;
    e.distance = enter;
    e.normal = Vec3(0);
    e.normal[enterAxis] = d[enterAxis] > 0 ? -1.0f : 1.0f;
    return e;
}

// Nearest t >= 0 with |o + t d - c| = r, for a ray starting outside.
std::optional<float> rayEnterBall(Vec3 c, float r, Vec3 o, Vec3 d) {
    // With a unit d the equation is t * t + 2 * b * t + q = 0, and the smaller root is the entry.
    // Radius 1 around the origin, seen from (0, 0, -3) along +z, gives b = -3, q = 8, disc = 1 and
    // t = 2.
    Vec3 m = o - c;
    float b = glm::dot(m, d);
    float q = glm::dot(m, m) - r * r;
    // Outside the ball and heading away from it: no root lies ahead.
    if (q > 0 && b > 0) return std::nullopt;
    float disc = b * b - q;
    if (disc < 0) return std::nullopt;
    float t = -b - std::sqrt(disc);
    if (t < 0) return std::nullopt;
    return t;
}

// Takes the nearest hit among the side and the two cap balls. From an outside start, a ball
// surface buried in the cylinder is never the nearest. From inside it could be: with halfSegment 1
// and radius 0.25, a ray from the centre along the axis would report 0.75.
std::optional<ShapeEntry> rayEnterCapsule(const ScaledShape& s, Vec3 o, Vec3 d) {
    const int a = s.axis;
    std::optional<ShapeEntry> best;
    auto consider = [&](float t, Vec3 normal) {
        if (!best || t < best->distance) best = ShapeEntry{t, normal};
    };
    // The side: the infinite cylinder, kept where the axis coordinate is
    // within the segment.
    Vec3 o2 = o, d2 = d;
    o2[a] = 0;
    d2[a] = 0;
    // Without its axis part the direction is no longer of unit length, so dd stays in the
    // quadratic. It is 0 for a ray along the axis, which can only enter through a cap.
    float dd = glm::dot(d2, d2);
    if (dd > 0) {
        float b = glm::dot(o2, d2);
        float q = glm::dot(o2, o2) - s.radius * s.radius;
        float disc = b * b - dd * q;
        if (disc >= 0) {
            float t = (-b - std::sqrt(disc)) / dd;
            float along = o[a] + t * d[a];
            if (t >= 0 && std::abs(along) <= s.halfSegment) {
                Vec3 p = o + t * d;
                // The side's normal points straight away from the axis, so the coordinate along it
                // is dropped.
                p[a] = 0;
                consider(t, glm::normalize(p));
            }
        }
    }
    for (float end : {-s.halfSegment, s.halfSegment}) {
        Vec3 c(0);
        c[a] = end;
        if (auto t = rayEnterBall(c, s.radius, o, d)) {
            Vec3 n = o + *t * d - c;
            // Normalizing a zero vector would give NaN, so a hit that rounds onto the centre faces
            // back along the ray.
            consider(*t, glm::dot(n, n) > 0 ? glm::normalize(n) : -d);
        }
    }
    return best;
}

}  // namespace

std::optional<ShapeEntry> rayEnter(const ScaledShape& s, Vec3 o, Vec3 d) {
    switch (s.kind) {
        case ShapeKind::Box:
            return rayEnterBox(s.halfExtents, o, d);
        case ShapeKind::Sphere:
            if (auto t = rayEnterBall(Vec3(0), s.radius, o, d)) {
                Vec3 n = o + *t * d;
                return ShapeEntry{*t, glm::dot(n, n) > 0 ? glm::normalize(n) : -d};
            }
            return std::nullopt;
        case ShapeKind::Capsule:
            return rayEnterCapsule(s, o, d);
        case ShapeKind::Mesh:
            break;
    }
    return std::nullopt;
}

}  // namespace Kelvane::Engine::detail
