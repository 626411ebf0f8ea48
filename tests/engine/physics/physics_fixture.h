/*
 * Gives each physics test a fresh world with its physics and a driver that advances it. Tests
 * place shapes with box and ball, cast rays at them straight away or after some frames, and read
 * back the hits. TriggerProbe collects what enters a trigger, and expectNear compares vectors
 * component by component.
 */
#pragma once
// A world with a physics world, stepped one physics step per frame, and
// helpers that place colliders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"

namespace Kelvane::Engine::PhysicsTest {

// Records every collider that enters a trigger on its object.
class TriggerProbe : public Component {
    KLV_COMPONENT(TriggerProbe, Component)
public:
    std::vector<Ref<Collider>> entered;
    void onTriggerEnter(Collider& other) override { entered.push_back(Ref<Collider>(&other)); }
};

inline void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    // The position is in world space even under a parent, while the size is local and grows with
    // the parent's scale.
    BoxCollider& box(const std::string& name, Vec3 position, Vec3 size = {1, 1, 1}, Transform* parent = nullptr) {
        GameObject& o = world.createObject(name, parent);
        o.transform().setPosition(position);
        auto& c = o.addComponent<BoxCollider>();
        c.size = size;
        return c;
    }
    SphereCollider& ball(const std::string& name, Vec3 position, float radius = 0.5f) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(position);
        auto& c = o.addComponent<SphereCollider>();
        c.radius = radius;
        return c;
    }
    // The direction has length one, so a hit's distance is its z minus from.z.
    std::optional<RaycastHit> castForward(Vec3 from, float maxDistance = PhysicsWorld::kInfinity) {
        return physics.raycast(Ray{from, {0, 0, 1}}, maxDistance);
    }
    void frames(int n) { driver.run(n); }

    // Must be declared first: physics and driver are built from it and are destroyed before it.
    World world;
    PhysicsWorld physics{world};
    FrameDriver driver{world, kStep};  // one physics step a frame
};

}  // namespace Kelvane::Engine::PhysicsTest
