// Hittable targets: the hit effect where a hit lands and the one-frame flash
// of the renderer's own emission colour.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/box_collider.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/renderer.h"
#include "game/targets/hittable.h"
#include "game/targets/projectile.h"
#include "tests/game/fixture/game_world.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::GameWorld;

constexpr std::string_view kEmission = "_EmissionColor";
// Each colour channel has its own value, so a swapped or partly restored colour would not compare
// equal.
const Color kGlow{0.1f, 0.2f, 0.3f, 1};

// Runs an action in its every-frame step, as the controller's shots do.
class EveryFrame : public Component {
    KLV_COMPONENT(EveryFrame, Component)
public:
    std::function<void()> action;
    void onUpdate() override {
        // Calling an empty std::function throws, so a component without an action does nothing.
        if (action) action();
    }
};
KLV_DEFINE_COMPONENT(EveryFrame)

class Hittable : public ::testing::Test {
protected:
    // The crate's glow is set before any test starts the world, so it is the colour that each
    // flash has to give back. The effect is only prepared here; a test that wants it assigns
    // hitEffect itself.
    Hittable() {
        GameObject& crate = game.object("Crate");
        crate.transform().setPosition({0, 0, 5});
        collider = &crate.addComponent<BoxCollider>();
        renderer = &crate.addComponent<Renderer>();
        renderer->material().setColor(kEmission, kGlow);
        hittable = &crate.addComponent<KLVHittable>();
        hittable->flashObject = renderer;
        effect = &game.prefab("Sparks");
    }
    RaycastHit hitAt(Vec3 point, Vec3 normal) {
        RaycastHit hit;
        hit.point = point;
        hit.normal = normal;
        hit.collider = collider;
        return hit;
    }
    Color emission() const { return renderer->material().getColor(kEmission); }
    // The path finds only a clone that is a child of the crate, so null means either no effect or
    // a detached one.
    GameObject* sparks() { return game.world().find("Crate/Sparks(Clone)"); }

    GameWorld game;
    BoxCollider* collider = nullptr;
    Renderer* renderer = nullptr;
    KLVHittable* hittable = nullptr;
    GameObject* effect = nullptr;
};

TEST_F(Hittable, AHitShowsTheEffectFacingTheNormalAttachedToTheTarget) {
    hittable->hitEffect = effect;
    game.start();
    // Sent by name with the hit as a record, so the test covers the message route; later tests
    // call HitObject directly.
    hittable->gameObject().sendMessage(Name("HitObject"), MessageArg::record(hitAt({0.5f, 0, 4.5f}, {1, 0, 0})));

    GameObject* clone = sparks();
    ASSERT_NE(clone, nullptr);
    EXPECT_NEAR(glm::distance(clone->transform().position(), Vec3{0.5f, 0, 4.5f}), 0, 1e-5f);
    // The normal points along +x, away from the crate's own forward, so the effect must really
    // have been turned.
    EXPECT_NEAR(glm::dot(clone->transform().forward(), Vec3{1, 0, 0}), 1, 1e-5f);
}

TEST_F(Hittable, ADetachedEffectStaysWhereTheHitLanded) {
    hittable->hitEffect = effect;
    hittable->attachHitEffect = false;
    game.start();
    hittable->HitObject(hitAt({0, 0, 4.5f}, {0, 0, -1}));
    EXPECT_EQ(sparks(), nullptr);
    // The same clone is now found by its bare name, with no parent in the path.
    ASSERT_NE(game.world().find("Sparks(Clone)"), nullptr);
}

TEST_F(Hittable, TheFlashLastsOneFrameAndPutsTheSavedColourBack) {
    hittable->hitFlashColor = {1, 1, 1, 1};
    game.start();
    game.step();
    // The hit lands between two steps, so the flash is seen at once and the next step ends it.
    hittable->HitObject(hitAt({0, 0, 4.5f}, {0, 0, -1}));
    EXPECT_EQ(emission(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(hittable->defaultColor, kGlow);
    game.step();
    EXPECT_EQ(emission(), kGlow);
}

TEST_F(Hittable, FlashesInOneFrameLikeThePelletsOfAShotLeaveTheOriginalColour) {
    game.start();
    game.step();
    // From the second pellet on, the renderer already shows the flash colour. Saving that as the
    // default would leave the crate lit for good.
    for (int pellet = 0; pellet < 8; ++pellet) hittable->HitObject(hitAt({0, 0, 4.5f}, {0, 0, -1}));
    game.step();
    EXPECT_EQ(emission(), kGlow);
    EXPECT_EQ(hittable->defaultColor, kGlow);
}

TEST_F(Hittable, UnderFireEveryFrameTheTargetStaysLitAndGoesBackAfterTheLastHit) {
    auto& gun = game.object("Gun").addComponent<EveryFrame>();
    // The hit comes from inside the frame's update, so putting the old colour back and flashing
    // anew meet in the same step.
    gun.action = [&] { hittable->HitObject(hitAt({0, 0, 4.5f}, {0, 0, -1})); };
    game.start();
    for (int frame = 0; frame < 5; ++frame) {
        game.step();
        EXPECT_EQ(emission(), hittable->hitFlashColor) << frame;
    }
    // Disabling the component stops its updates and so the hits; one more step must then bring
    // back the glow.
    gun.setEnabled(false);
    game.step();
    EXPECT_EQ(emission(), kGlow);
    EXPECT_EQ(hittable->defaultColor, kGlow);
}

TEST_F(Hittable, AProjectileShowsTheEffectAtItsPlacementAndFlashesOnlyAnActiveTarget) {
    hittable->hitEffect = effect;
    GameObject& shell = game.object("Shell");
    shell.transform().setPosition({0, 1, 4});
    // A quarter turn about the vertical makes the shell's rotation differ from the crate's, so the
    // effect must have taken it from the projectile.
    shell.transform().setRotation(Math::fromEuler({0, 90, 0}));
    auto& projectile = shell.addComponent<KLVProjectile>();
    game.start();

    hittable->HitObject(projectile);
    GameObject* clone = sparks();
    ASSERT_NE(clone, nullptr);
    EXPECT_NEAR(glm::distance(clone->transform().position(), Vec3{0, 1, 4}), 0, 1e-5f);
    EXPECT_LT(Math::angle(clone->transform().rotation(), shell.transform().rotation()), 1e-3f);
    EXPECT_EQ(emission(), hittable->hitFlashColor);

    // Ends the first flash, so that any colour left by the second hit could only come from the
    // inactive target.
    game.step();
    hittable->gameObject().setActive(false);
    hittable->HitObject(projectile);
    EXPECT_EQ(emission(), kGlow);
}

TEST_F(Hittable, SetHitterRemembersTheShooter) {
    KLVPlayer& player = game.player();
    game.start();
    // The argument is passed as a plain Component pointer, and the target must still end up
    // holding the player.
    hittable->gameObject().sendMessage(Name("SetHitter"), MessageArg::of(static_cast<Component*>(&player)));
    EXPECT_EQ(hittable->hitByPlayer, &player);
}

}  // namespace
}  // namespace Kelvane
