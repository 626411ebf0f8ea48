/*
 * Checks that a camera's rays, screen points and matrices agree with each other over several poses
 * and screen shapes, and which camera counts as the main one. The parameterised fixture builds a
 * world holding one camera from a View. Its tests go from screen to world, from world to screen or
 * both ways, and compare the results with the camera's transform. Angles are in degrees, and
 * screen y grows upwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/core.h"
#include "engine/render/camera.h"

namespace Kelvane::Engine {
namespace {

void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

struct View {
    Vec3 position;
    Vec3 euler;
    int width, height;
};

class CameraView : public ::testing::TestWithParam<View> {
protected:
    void SetUp() override {
        world.screen().width = GetParam().width;
        world.screen().height = GetParam().height;
        GameObject& o = world.createObject("Eye");
        o.transform().setPosition(GetParam().position);
        o.transform().setEulerAngles(GetParam().euler);
        camera = &o.addComponent<Camera>();
    }
    Vec2 centre() const { return {GetParam().width / 2.0f, GetParam().height / 2.0f}; }

    World world;
    Camera* camera = nullptr;
};

TEST_P(CameraView, TheRayThroughTheScreenCentreIsTheForwardAxis) {
    Ray ray = camera->screenPointToRay(centre());
    const Transform& t = camera->transform();
    expectNear(ray.direction, t.forward());
    // Rays start on the near plane, not at the eye, so the centre ray begins nearClipPlane units
    // ahead of the camera.
    expectNear(ray.origin, t.position() + t.forward() * camera->nearClipPlane);
}

TEST_P(CameraView, RaysToTheEdgesOpenByTheFieldOfView) {
    // fieldOfView is the full vertical angle, so the top edge lies half of it away from the
    // forward axis.
    const float halfFov = camera->fieldOfView * 0.5f;
    const Vec3 forward = camera->transform().forward();
    Ray top = camera->screenPointToRay(Vec2(centre().x, GetParam().height));
    EXPECT_NEAR(Math::angle(top.direction, forward), halfFov, 1e-3f);
    // The angle above has no sign, so this tells the top edge from the bottom one.
    EXPECT_GT(glm::dot(top.direction, camera->transform().up()), 0);
    Ray right = camera->screenPointToRay(Vec2(GetParam().width, centre().y));
    // The aspect scales the tangent, not the angle. On an 800 x 400 screen with a 60 degree field
    // of view, half is 30 degrees and the sideways half is atan(2 * 0.577), about 49 degrees
    // rather than 60.
    const float halfWide = std::atan(std::tan(halfFov * Math::kDegToRad) * camera->aspect()) * Math::kRadToDeg;
    EXPECT_NEAR(Math::angle(right.direction, forward), halfWide, 1e-3f);
    EXPECT_GT(glm::dot(right.direction, camera->transform().right()), 0);
}

TEST_P(CameraView, WorldPointsLandWhereTheirRaysComeFrom) {
    const Transform& t = camera->transform();
    for (Vec3 local : {Vec3{0, 0, 10}, Vec3{2, -1, 5}, Vec3{-3, 4, 20}}) {
        const Vec3 worldPoint = t.position() + t.rotation() * local;
        const Vec3 screen = camera->worldToScreenPoint(worldPoint);
        // Screen z is the depth along the forward axis, not the straight distance: {2, -1, 5}
        // gives 5, though the point is about 5.48 away.
        EXPECT_NEAR(screen.z, local.z, 1e-3f);
        Ray ray = camera->screenPointToRay(screen);
        // The point lies on the ray through its screen point.
        const Vec3 toPoint = worldPoint - ray.origin;
        expectNear(glm::normalize(toPoint), ray.direction, 1e-4f);
        expectNear(camera->screenToWorldPoint(screen), worldPoint, 1e-3f);
    }
    const Vec3 ahead = camera->worldToScreenPoint(t.position() + t.forward() * 7.0f);
    EXPECT_NEAR(ahead.x, centre().x, 1e-2f);
    EXPECT_NEAR(ahead.y, centre().y, 1e-2f);
}

TEST_P(CameraView, TheMatricesAgreeWithTheScreenPoints) {
    const Transform& t = camera->transform();
    const Vec3 worldPoint = t.position() + t.rotation() * Vec3{1.5f, -2, 12};
    glm::vec4 clip = camera->projectionMatrix() * camera->viewMatrix() * glm::vec4(worldPoint, 1);
    // Dividing by w brings visible points into -1 to 1, and the checks below map that to pixels: 0
    // becomes half the width, 1 the full width.
    const Vec3 ndc = Vec3(clip) / clip.w;
    const Vec3 screen = camera->worldToScreenPoint(worldPoint);
    EXPECT_NEAR((ndc.x + 1) * 0.5f * GetParam().width, screen.x, 1e-2f);
    EXPECT_NEAR((ndc.y + 1) * 0.5f * GetParam().height, screen.y, 1e-2f);
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
}

INSTANTIATE_TEST_SUITE_P(Views, CameraView,
                         ::testing::Values(View{{0, 0, 0}, {0, 0, 0}, 1280, 720},
                                           View{{3, 2, -5}, {20, 45, 0}, 800, 400},
                                           View{{-1, 10, 4}, {-30, 200, 10}, 720, 1280}));

class MainCamera : public ::testing::Test {
protected:
    Camera& camera(const std::string& name, const char* tag) {
        GameObject& o = world.createObject(name);
        o.setTag(tag);
        return o.addComponent<Camera>();
    }
    World world;
};

TEST_F(MainCamera, IsTheFirstActiveEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(world), nullptr);
    camera("Untagged", "Untagged");
    EXPECT_EQ(Camera::main(world), nullptr);
    // Both unusable cameras are made before the good one, so a search that ignored either flag
    // would return the wrong camera. Once enabled again, "Off" wins because it comes first.
    Camera& off = camera("Off", "MainCamera");
    Camera& hidden = camera("Hidden", "MainCamera");
    Camera& second = camera("Second", "MainCamera");
    off.setEnabled(false);
    hidden.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(world), &second);
    off.setEnabled(true);
    EXPECT_EQ(Camera::main(world), &off);
}

TEST(CameraScreen, AnEmptyScreenGivesFiniteRays) {
    World world;
    world.screen().width = 0;
    world.screen().height = 0;
    Camera& c = world.createObject("Eye").addComponent<Camera>();
    // A zero height and a zero field of view together would put zeros into the aspect and the
    // projection. The aspect has to fall back to 1 and the ray direction must hold no NaN or
    // infinity.
    c.fieldOfView = 0;
    Ray ray = c.screenPointToRay(Vec2(0, 0));
    EXPECT_TRUE(std::isfinite(ray.direction.x) && std::isfinite(ray.direction.y) && std::isfinite(ray.direction.z));
    EXPECT_FLOAT_EQ(c.aspect(), 1);
}

}  // namespace
}  // namespace Kelvane::Engine
