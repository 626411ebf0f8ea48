// Scenes author the physics and render components by their field names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/physics/register.h"
#include "engine/render/camera.h"
#include "engine/render/register.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_files.h"
#include "tests/engine/physics/physics_fixture.h"

namespace Kelvane::Engine::PhysicsTest {
namespace {

constexpr const char* kScene = R"({
  "objects": [
    {"name": "Eye", "tag": "MainCamera", "components": [
      {"class": "Camera", "fields": {"fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 500}}]},
    {"name": "Crate", "position": [0, 0, 10], "components": [
      {"class": "BoxCollider", "fields": {"size": [2, 2, 2], "center": [0, 1, 0]}},
      {"class": "RigidBody", "fields": {"mass": 4, "isKinematic": true, "useGravity": false}},
      {"class": "Renderer", "fields": {"mesh": "cube", "material": {
        "color": [1, 0, 0, 1], "colors": [{"name": "_EmissionColor", "value": [0, 0.5, 0, 1]}]}}}]},
    {"name": "Zone", "components": [
      {"class": "SphereCollider", "fields": {"radius": 3, "isTrigger": true}},
      {"class": "CapsuleCollider", "enabled": false, "fields": {"radius": 0.25, "height": 4, "direction": 0}},
      {"class": "MeshCollider", "fields": {"mesh": "quad"}}]}
  ]
})";

TEST(AuthoredScene, SetsEveryFieldByName) {
    // The scene names its components by class, so the classes are registered before it is read.
    registerPhysicsClasses();
    registerRenderClasses();
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("kelvane_physics_scene_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "level.json") << kScene; }

    World world;
    PhysicsWorld physics(world);
    AssetRegistry assets(dir);
    SceneFiles files(world, assets);
    SceneErrors errors = files.loadFile(dir / "level.json");
    // Removed before the assertion, which returns on failure, so a failed load leaves no directory
    // behind.
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(errors.empty()) << errors.front().text();

    Camera* eye = Camera::main(world);
    ASSERT_TRUE(eye);
    EXPECT_FLOAT_EQ(eye->fieldOfView, 40);
    EXPECT_FLOAT_EQ(eye->farClipPlane, 500);

    GameObject* crate = world.find("Crate");
    ASSERT_TRUE(crate);
    auto* renderer = crate->getComponent<Renderer>();
    EXPECT_EQ(renderer->material().getColor("_EmissionColor"), (Color{0, 0.5f, 0, 1}));
    EXPECT_EQ(renderer->material().color, (Color{1, 0, 0, 1}));
    auto* body = crate->getComponent<RigidBody>();
    EXPECT_TRUE(body->kinematic());
    EXPECT_FLOAT_EQ(body->mass, 4);
    // At 55% of the height the ray climbs 0.1·tan 20° = 0.036 per unit, 20° being half the field
    // of view, and is at y = 0.33 when it reaches z = 9. The box, its centre raised by 1, spans y
    // from 0 to 2, so a ray through the middle of the screen would only graze its lower edge.
    auto hit = physics.raycast(eye->screenPointToRay(Vec2(world.screen().width / 2.0f, world.screen().height * 0.55f)));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject(), crate);
    // The crate's z of 10 less half the box's depth of 2.
    EXPECT_NEAR(hit->point.z, 9, 1e-3f);

    GameObject* zone = world.find("Zone");
    EXPECT_TRUE(zone->getComponent<SphereCollider>()->isTrigger);
    EXPECT_FLOAT_EQ(zone->getComponent<SphereCollider>()->radius, 3);
    // The capsule is disabled in the scene: its fields are set all the same, but it stays out of
    // the physics world.
    EXPECT_EQ(zone->getComponent<CapsuleCollider>()->direction, 0);
    EXPECT_FALSE(zone->getComponent<CapsuleCollider>()->inPhysicsWorld());
    EXPECT_EQ(zone->getComponent<MeshCollider>()->mesh, "quad");
    // The crate's box, the zone's sphere and its mesh: a trigger counts, the disabled capsule does
    // not.
    EXPECT_EQ(physics.colliderCount(), 3u);
}

}  // namespace
}  // namespace Kelvane::Engine::PhysicsTest
