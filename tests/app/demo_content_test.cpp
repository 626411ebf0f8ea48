// The demo content as a new player meets it: the route of each generated
// level stands clear of the colliders above a drawn ground, and the
// ammunition icons follow the shots and the reloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "engine/physics/physics_world.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/game_controller.h"
#include "game/flow/register_game_classes.h"
#include "game/flow/waypoint.h"
#include "game/player/player.h"
#include "game/player/weapon.h"
#include "tests/app/program.h"

namespace Kelvane::App {
namespace {

using namespace Engine;

constexpr double kFrame = 1.0 / 60;

std::unique_ptr<Runtime> level(const std::string& scene) {
    registerGameClasses();
    RuntimeOptions options;
    options.contentRoot = Kelvane::Test::sourcePath("content");
    options.frameTime = kFrame;
    auto runtime = std::make_unique<Runtime>(options);
    EXPECT_TRUE(runtime->loadScene(scene)) << scene;
    return runtime;
}

// The colliders a ray meets on its way from `distance` out along `axis`
// back to `point`.
std::set<const Collider*> collidersToward(PhysicsWorld& physics, Vec3 point, Vec3 axis, float distance) {
    std::set<const Collider*> met;
    for (const RaycastHit& hit : physics.raycastAll({point + axis * distance, -axis}, distance))
        met.insert(hit.collider.get());
    return met;
}

// A point lies inside a convex collider when the collider stands on both
// sides of it along every axis.
std::set<const Collider*> collidersAround(PhysicsWorld& physics, Vec3 point) {
    constexpr float kReach = 100;
    std::set<const Collider*> around;
    bool first = true;
    for (Vec3 axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        std::set<const Collider*> both;
        const auto ahead = collidersToward(physics, point, axis, kReach);
        for (const Collider* c : collidersToward(physics, point, -axis, kReach))
            if (ahead.count(c) && (first || around.count(c))) both.insert(c);
        around = both;
        first = false;
    }
    return around;
}

// Whether a flat drawn surface (a plane or a thin box) lies at ground height
// under the point: its triangles' extent in world space covers x and z and
// its top is within a few centimetres of y = 0.
bool drawnGroundUnder(const World& world, Vec3 point) {
    for (const Renderer* renderer : world.findObjectsOfType<Renderer>()) {
        const auto triangles = renderer->sourceTriangles();
        if (!triangles || triangles->vertices.empty()) continue;
        Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
        for (Vec3 v : triangles->vertices) {
            const Vec3 w = renderer->transform().transformPoint(v);
            low = glm::min(low, w);
            high = glm::max(high, w);
        }
        if (point.x >= low.x && point.x <= high.x && point.z >= low.z && point.z <= high.z && high.y > -0.05f &&
            high.y < 0.1f)
            return true;
    }
    return false;
}

class DemoLevel : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoLevel, EveryWaypointStandsClearOfCollidersAboveADrawnGround) {
    auto runtime = level(GetParam());
    World& world = runtime->world();
    PhysicsWorld& physics = runtime->physics();
    physics.syncTransforms();
    const auto waypoints = world.findObjectsOfType<KLVWaypoint>(true);
    ASSERT_GE(waypoints.size(), 3u);
    for (const KLVWaypoint* waypoint : waypoints) {
        const std::string name = waypoint->gameObject().path();
        const Vec3 at = waypoint->transform().position();
        for (const Collider* inside : collidersAround(physics, at))
            ADD_FAILURE() << name << " stands inside the collider of " << inside->gameObject().path();
        const auto ground = physics.raycast({at, {0, -1, 0}}, at.y + 0.5f);
        EXPECT_TRUE(ground) << "no collider under " << name;
        EXPECT_TRUE(drawnGroundUnder(world, at)) << "no ground drawn under " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, DemoLevel, ::testing::Values("Demo", "ShootingRange"));

// The icons that show a round: those whose slot is on and whose picture is
// not faded by the weapon's spent-round clip.
int roundsShown(const KLVPlayer& player) {
    int shown = 0;
    const Transform& grid = player.ammoGrid->transform();
    for (int i = 0; i < grid.childCount(); ++i) {
        const Transform* icon = grid.child(i)->find("AmmoIcon");
        const auto* image = icon ? icon->gameObject().getComponent<Image>() : nullptr;
        shown += image && icon->gameObject().activeInHierarchy() && image->color().a > 0.5f;
    }
    return shown;
}

void stepSeconds(World& world, double seconds) {
    for (double t = 0; t < seconds; t += kFrame) world.step(kFrame);
}

TEST(DemoWeapons, TheAmmunitionIconsFollowShotsSwitchesAndReloads) {
    auto runtime = level("Demo");
    World& world = runtime->world();
    stepSeconds(world, 1.5);  // past the level's start delay
    auto* controller = world.findObjectOfType<KLVGameController>();
    ASSERT_TRUE(controller && controller->playerObject);
    KLVPlayer* player = controller->playerObject.get();
    ASSERT_TRUE(player && player->ammoGrid && player->currentWeapon());
    const KLVWeapon& pistol = *player->currentWeapon();
    ASSERT_EQ(roundsShown(*player), pistol.ammo);

    for (int shot = 0; shot < 2; ++shot) {
        controller->Shoot(player);
        stepSeconds(world, pistol.fireRate + 0.1);
    }
    EXPECT_EQ(pistol.ammoCount, pistol.ammo - 2);
    EXPECT_EQ(roundsShown(*player), pistol.ammoCount);

    // The shotgun shows its own full magazine; back on the pistol its two
    // spent rounds stay spent; a reload shows them all again.
    player->PickupWeapon(player->weapons[1].get());
    stepSeconds(world, 0.3);
    EXPECT_EQ(player->weaponIndex, 1);
    EXPECT_EQ(roundsShown(*player), player->currentWeapon()->ammo);
    player->NextWeapon();
    stepSeconds(world, 0.3);
    EXPECT_EQ(player->weaponIndex, 0);
    EXPECT_EQ(roundsShown(*player), pistol.ammo - 2);
    player->Reload(true);
    stepSeconds(world, 0.3);
    EXPECT_EQ(roundsShown(*player), pistol.ammo);
}

}  // namespace
}  // namespace Kelvane::App
