/*
 * Checks the matrix that fitShadow derives from a camera view and a light direction. One test puts
 * corners of the view, and casters in front of them, through the matrix; the other compares two
 * fits of a camera that moved slightly. The light vector points the way the light travels, so
 * casters lie against it.
 */
#include "engine/render/shadow_fit.h"

#include <gtest/gtest.h>

#include "engine/math/math.h"

namespace Kelvane::Engine {
namespace {

// True when the point lies within -1 to 1 on each axis after the divide by w, with a little slack
// for rounding.
bool insideClip(const glm::mat4& m, Vec3 p) {
    Vec4 c = m * Vec4(p, 1);
    Vec3 n = Vec3(c) / c.w;
    return std::abs(n.x) <= 1.0001f && std::abs(n.y) <= 1.0001f && std::abs(n.z) <= 1.0001f;
}

TEST(ShadowFit, HoldsTheViewSliceAndCastersTowardTheLight) {
    struct Case {
        Vec3 eye, euler, light;
    };
    // The second light shines straight down, parallel to the world's up axis, where a view built
    // from that axis alone would break down.
    const Case cases[] = {{{0, 1.6f, 0}, {0, 0, 0}, {0.35f, -1, 0.55f}},
                          {{40, 3, -12}, {20, 130, 0}, {0, -1, 0}},
                          {{-5, 10, 5}, {60, -45, 0}, {1, -0.2f, 0}}};
    for (const Case& c : cases) {
        ShadowView v;
        v.cameraPosition = c.eye;
        v.cameraRotation = Math::fromEuler(c.euler);
        v.aspect = 16.0f / 9;
        v.distance = 40;
        const ShadowFit fit = fitShadow(v, c.light, 1024, 50);
        const Vec3 forward = v.cameraRotation * Vec3(0, 0, 1), right = v.cameraRotation * Vec3(1, 0, 0),
                   up = v.cameraRotation * Vec3(0, 1, 0);
        for (float d : {v.nearPlane, 20.0f, 40.0f})
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) {
                    // Half the view's height at depth d is d * tanHalfFov. The factor 0.999 keeps
                    // the corner just inside, so rounding cannot fail it.
                    const float h = d * v.tanHalfFov * 0.999f, w = h * v.aspect;
                    const Vec3 p = c.eye + forward * d + right * (sx * w) + up * (sy * h);
                    EXPECT_TRUE(insideClip(fit.viewProjection, p)) << "corner at " << d;
                    EXPECT_TRUE(insideClip(fit.viewProjection, p - glm::normalize(c.light) * 45.0f))
                        << "a caster 45 units toward the light";
                }
        EXPECT_GT(fit.texelSize, 0);
        // Below 0.2 units a texel, 1024 texels span less than about 205 units, so the fit cannot
        // be wastefully wide.
        EXPECT_LT(fit.texelSize, 0.2f);
    }
}

TEST(ShadowFit, MovesInWholeTexelsSoEdgesStayPut) {
    ShadowView v;
    v.distance = 30;
    const Vec3 light(0.3f, -1, 0.2f);
    const ShadowFit a = fitShadow(v, light, 512);
    v.cameraPosition = {0.013f, 0, 0.021f};  // less than a texel
    const ShadowFit b = fitShadow(v, light, 512);
    // A world point lands on the same texel fraction in both maps.
    const Vec3 p(3, 0, 7);
    // x is used below without a divide by w, which works because a parallel projection leaves w at
    // 1.
    Vec4 pa = a.viewProjection * Vec4(p, 1), pb = b.viewProjection * Vec4(p, 1);
    const float texelsA = (pa.x * 0.5f + 0.5f) * 512, texelsB = (pb.x * 0.5f + 0.5f) * 512;
    EXPECT_NEAR(texelsA - std::floor(texelsA), texelsB - std::floor(texelsB), 1e-2f);
}

}  // namespace
}  // namespace Kelvane::Engine
