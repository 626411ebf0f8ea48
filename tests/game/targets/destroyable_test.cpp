// Destroyable targets: health and the health bar, the damage-area rebuild,
// death with the reused death effect, drops and the kill bonus, and the
// whole number a fractional "ChangeHealth" becomes.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/targets/destroyable.h"
#include "tests/game/fixture/game_world.h"
#include "tests/game/targets/message_recorder.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::GameWorld;
using Testing::MessageRecorder;

// The tests damage a target through ChangeHealth, directly or by message, and read the results
// from its fields, the player's score, the recorded messages and the objects in the world. The
// fixture's constructor prepares one target with a collider and a message recorder; a test sets
// the bonus, effect or drops first, then calls game.start(), then deals damage. A killing change
// sets isDead, hides the target, sends "EnemyDead" and pays the player in hitByPlayer. The last
// tests build their own collider trees, because they check how starting the world fills the list
// of damage areas.
class Destroyable : public ::testing::Test {
protected:
    Destroyable() {
        GameObject& body = game.object("Target");
        // The effect and drop tests repeat this position in their expected values, so change them
        // together.
        body.transform().setPosition({0, 1, 10});
        body.addComponent<BoxCollider>();
        recorder = &body.addComponent<MessageRecorder>();
        target = &body.addComponent<KLVDestroyable>();
    }
    // Creates the player and records it as the hitter, without which a kill pays nobody.
    KLVPlayer& shooter() {
        KLVPlayer& p = game.player();
        target->hitByPlayer = &p;
        return p;
    }
    int roots(std::string_view name) {
        int n = 0;
        // The comparison adds 1 or 0, so this counts root objects with exactly this name and
        // ignores children.
        for (GameObject* root : game.world().rootObjects()) n += root->name() == name;
        return n;
    }

    // The pointers below refer to components that live in this world; they do not own them and are
    // valid only as long as it exists.
    GameWorld game;
    KLVDestroyable* target = nullptr;
    MessageRecorder* recorder = nullptr;
};

TEST_F(Destroyable, TheFirstChangeCapturesFullHealthAndTheBarShowsTheRatioFacingTheCamera) {
    GameObject& eye = game.object("Camera");
    eye.setTag("MainCamera");
    eye.addComponent<Camera>();
    eye.transform().setPosition({5, 1, 0});
    Transform& bar = game.uiPath(target->transform(), "HealthBar");
    Image& fill = game.uiPath(bar, "Empty/Full").gameObject().addComponent<Image>();
    target->healthBar = bar.gameObject().getComponent<RectTransform>();
    game.start();

    // No test code sets healthMax, so it must be taken from the health of 10 before the change is
    // applied. The bar then shows 6 / 10 = 0.6.
    target->ChangeHealth(-4);
    EXPECT_EQ(target->healthMax, 10);
    EXPECT_EQ(target->health, 6);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.6f);
    // The direction is taken from the bar's own position, not the target's, since the bar is what
    // turns.
    const Vec3 toCamera = glm::normalize(Vec3{5, 1, 0} - bar.position());
    EXPECT_NEAR(glm::dot(bar.forward(), toCamera), 1, 1e-4f);

    target->ChangeHealth(8);  // no upper limit; the bar stays full
    EXPECT_EQ(target->health, 14);
    EXPECT_EQ(target->healthMax, 10);
    // The ratio would be 14 / 10 = 1.4, but the fill stops at 1 while health itself keeps the
    // surplus.
    EXPECT_EQ(fill.fillAmount(), 1);
    EXPECT_FALSE(target->isDead);
}

TEST_F(Destroyable, HealthReachingExactlyZeroKillsAndPaysTheBonusTimesTheLastMultiplier) {
    KLVPlayer& player = shooter();
    target->bonus = 50;
    game.start();
    // The multiplier has to be set before the killing change, as the bonus is paid during it: 50 ×
    // 2 = 100.
    target->SetBonusMultiplier(2);
    target->ChangeHealth(-10);
    EXPECT_TRUE(target->isDead);
    EXPECT_FALSE(target->gameObject().activeSelf());
    EXPECT_EQ(player.score, 100);
    EXPECT_EQ(recorder->count("EnemyDead"), 1);
}

TEST_F(Destroyable, ADeadTargetLosesMoreHealthButPaysNoSecondBonusNorDiesAgain) {
    KLVPlayer& player = shooter();
    target->bonus = 50;
    game.start();
    target->ChangeHealth(-10);
    // The target is already inactive and dead, yet the call still lowers health from 0 to -1; the
    // death steps are what must not repeat.
    target->ChangeHealth(-1);
    EXPECT_EQ(target->health, -1);
    EXPECT_EQ(player.score, 50);
    EXPECT_EQ(recorder->count("EnemyDead"), 1);
}

TEST_F(Destroyable, WithoutAHitterTheKillPaysNobody) {
    // A player exists in the world but is not set as the hitter, so a bonus paid to whichever
    // player can be found would show here.
    KLVPlayer& bystander = game.player();
    target->bonus = 50;
    game.start();
    target->ChangeHealth(-10);
    EXPECT_TRUE(target->isDead);
    EXPECT_EQ(bystander.score, 0);
}

TEST_F(Destroyable, ASecondDeathShowsTheSameEffectWhereItStoodTurnedFurther) {
    GameObject& smoke = game.prefab("Smoke");
    smoke.addComponent<Animator>().addState("Dead", game.clip("Dead"));
    target->deathEffect = &smoke;
    game.start();

    target->ChangeHealth(-10);
    // The effect is dereferenced on the next line, so the test has to stop here if none was made.
    ASSERT_TRUE(target->currentDeathEffect);
    Transform& effect = *target->currentDeathEffect;
    EXPECT_EQ(effect.gameObject().name(), "Smoke(Clone)");
    EXPECT_EQ(effect.position(), (Vec3{0, 1, 10}));
    EXPECT_EQ(effect.gameObject().getComponent<Animator>()->currentStateName(), "Dead");
    EXPECT_NEAR(glm::dot(effect.up(), Math::kUp), 1, 1e-5f);  // turned about world up only
    // This is a copy, because the second death turns the same object and the two rotations are
    // compared at the end.
    const Quat firstTurn = effect.rotation();

    // Brought back elsewhere, as a wave does.
    effect.gameObject().setActive(false);
    // The flag must be cleared along with restoring health, since a target still marked dead takes
    // damage without dying again.
    target->isDead = false;
    target->health = 10;
    target->transform().setPosition({7, 1, 3});
    target->gameObject().setActive(true);
    target->ChangeHealth(-10);

    EXPECT_EQ(target->currentDeathEffect, &effect);
    EXPECT_TRUE(effect.gameObject().activeSelf());
    // The target died the second time at (7, 1, 3), but the reused effect stays where the first
    // death put it.
    EXPECT_EQ(effect.position(), (Vec3{0, 1, 10}));
    // One root with this name means that the second death made no further copy.
    EXPECT_EQ(roots("Smoke(Clone)"), 1);
    EXPECT_GT(Math::angle(effect.rotation(), firstTurn), 0);
}

TEST_F(Destroyable, ADropChanceOfOneAlwaysDropsAboveTheTarget) {
    GameObject& medkit = game.prefab("Medkit");
    medkit.setActive(false);  // pickups hide themselves; the drop shows it
    // With a single entry the random choice can only be this item, so the test does not depend on
    // the seed.
    target->itemDrops = {Ref<GameObject>(&medkit)};
    target->dropChance = 1;
    target->dropOffset = 2;
    // The turn of 30 degrees tells a drop that takes the target's rotation from one left
    // unrotated.
    target->transform().setRotation(Math::fromEuler({0, 30, 0}));
    game.start();
    target->ChangeHealth(-10);

    GameObject* drop = game.world().find("Medkit(Clone)");
    ASSERT_NE(drop, nullptr);
    EXPECT_TRUE(drop->activeSelf());
    // The offset of 2 goes straight up from the target at (0, 1, 10), giving (0, 3, 10).
    EXPECT_NEAR(glm::distance(drop->transform().position(), Vec3{0, 3, 10}), 0, 1e-5f);
    EXPECT_LT(Math::angle(drop->transform().rotation(), target->transform().rotation()), 1e-3f);
}

TEST_F(Destroyable, WithNothingToDropNoRandomNumberIsDrawn) {
    // The chance is certain while the item list is empty, so the empty list alone must prevent the
    // draw.
    target->dropChance = 1;
    game.start();
    // This copies the generator's state. If the kill drew a number, the world's generator would be
    // ahead of the copy and the next values would differ.
    Random before = game.world().random();
    target->ChangeHealth(-10);
    EXPECT_EQ(game.world().random().value(), before.value());
}

struct RoundingCase {
    float change;
    float healthAfter;
};

class FractionalDamage : public Destroyable, public ::testing::WithParamInterface<RoundingCase> {};

TEST_P(FractionalDamage, ArrivesAsTheNearestWholeNumberWithHalvesToEven) {
    game.start();
    // Starting from 100 keeps every case far from zero, so no death interferes with the result.
    target->health = 100;
    target->gameObject().sendMessage(Name("ChangeHealth"), MessageArg::of(GetParam().change));
    EXPECT_EQ(target->health, GetParam().healthAfter);
}

// Halves go to the even neighbour: -2.5 becomes -2 and leaves 98, -3.5 becomes -4 and leaves 96,
// -0.5 becomes 0 and leaves 100. Rounding halves away from zero would give 97 for the first.
INSTANTIATE_TEST_SUITE_P(ChangeHealth, FractionalDamage,
                         ::testing::Values(RoundingCase{-3.0f, 97}, RoundingCase{-2.5f, 98}, RoundingCase{-3.5f, 96},
                                           RoundingCase{-0.5f, 100}, RoundingCase{-1.4f, 99}, RoundingCase{-1.6f, 98},
                                           RoundingCase{2.5f, 102}));

class DamageAreas : public ::testing::Test {
protected:
    GameWorld game;
};

TEST_F(DamageAreas, TheRebuildKeepsTheAuthoredAreasAndAddsDefaultsForTheCollidersInTreeOrder) {
    GameObject& body = game.object("Enemy");
    auto& own = body.addComponent<BoxCollider>();
    GameObject& head = game.object("Head", &body.transform());
    auto& headCollider = head.addComponent<SphereCollider>();
    GameObject& hidden = game.object("Hidden", &body.transform());
    hidden.addComponent<BoxCollider>();
    // An inactive object's collider is not counted, which leaves three: the body's, the head's and
    // the arm's.
    hidden.setActive(false);
    GameObject& arm = game.object("Arm", &body.transform());
    arm.addComponent<BoxCollider>();
    GameObject& spark = game.prefab("Spark");
    auto& d = body.addComponent<KLVDestroyable>();
    // The values are the hit area, the damage multiplier, the effect and the bonus multiplier, all
    // unlike the defaults so that an overwritten entry would show.
    d.damageAreas = {{&headCollider, 2, &spark, 3}};
    game.start();

    ASSERT_EQ(d.damageAreas.size(), 3u);
    EXPECT_EQ(d.damageAreas[0].hitArea, &headCollider);
    EXPECT_EQ(d.damageAreas[0].damageMultiplier, 2);
    EXPECT_EQ(d.damageAreas[0].damageEffect, &spark);
    EXPECT_EQ(d.damageAreas[0].bonusMultiplier, 3);
    // The list grows to the number of active colliders, three. The authored entry keeps index 0,
    // and the two places after it are filled in tree order, starting with the body's own collider.
    EXPECT_EQ(d.damageAreas[1].hitArea, &own);
    EXPECT_EQ(d.damageAreas[2].hitArea, &headCollider);
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(d.damageAreas[i].damageMultiplier, 1) << i;
        EXPECT_EQ(d.damageAreas[i].bonusMultiplier, 1) << i;
        EXPECT_FALSE(d.damageAreas[i].damageEffect) << i;
    }

    // Activating again repeats the rebuild, which must not add entries to a list that is already
    // long enough.
    body.setActive(false);
    body.setActive(true);
    EXPECT_EQ(d.damageAreas.size(), 3u);  // already one per collider
}

TEST_F(DamageAreas, MoreAuthoredAreasThanCollidersStayAsAuthored) {
    GameObject& body = game.object("Enemy");
    auto& own = body.addComponent<BoxCollider>();
    auto& d = body.addComponent<KLVDestroyable>();
    // Two areas share one collider here, so the list is longer than the collider count and must be
    // neither cut nor merged.
    d.damageAreas = {{&own, 2, {}, 1}, {&own, 3, {}, 1}};
    game.start();
    ASSERT_EQ(d.damageAreas.size(), 2u);
    EXPECT_EQ(d.damageAreas[1].damageMultiplier, 3);
}

}  // namespace
}  // namespace Kelvane
