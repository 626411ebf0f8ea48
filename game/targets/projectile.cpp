#include "game/targets/projectile.h"

#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"
#include "engine/ui/sprite.h"
#include "game/flow/game_controller.h"
#include "game/player/player.h"
#include "game/player/weapon.h"
#include "game/targets/destroyable.h"
#include "game/targets/strike.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVProjectile)

namespace {
// Without a physics world gravity keeps its usual pull.
constexpr float kDefaultGravity = -9.81f;
}  // namespace

void KLVProjectile::onStart() {
    thisTransform = &transform();
    previousPosition = transform().position();
    refreshSharedReferences();
    speed = world().random().range(speedRange.x, speedRange.y);
}

void KLVProjectile::refreshSharedReferences() {
    if (!targetPlayer) targetPlayer = world().findObjectOfType<KLVPlayer>();
    if (!gameController) gameController = world().findObjectOfType<KLVGameController>();
}

void KLVProjectile::onUpdate() {
    fly(world().time().deltaTime());
    const bool hit = aimedAtPlayer() ? testPlayer() : testLine();
    if (hit) finish();
}

void KLVProjectile::fly(float dt) {
    Transform& placement = transform();
    previousPosition = placement.position();
    placement.setPosition(placement.position() + placement.forward() * (speed * dt) +
                          placement.up() * (throwUpwards * dt));
    const PhysicsWorld* physics = PhysicsWorld::of(world());
    const float gravity = physics ? physics->gravity().y : kDefaultGravity;
    throwUpwards += gravity * gravityModifier * dt;
}

bool KLVProjectile::aimedAtPlayer() const {
    return currentTarget && targetPlayer && currentTarget.get() == &targetPlayer->transform();
}

// Only the frame positions count: a path that crosses the hit sphere between
// two frames misses.
bool KLVProjectile::testPlayer() {
    KLVPlayer& player = *targetPlayer;
    const Vec3 at = transform().position();
    const bool reached = Math::distance(at, player.transform().position()) < hitArea ||
                         (player.playerHead && Math::distance(at, player.playerHead->position()) < hitArea);
    if (!reached) return false;
    if (KLVHittable* cover = player.hidingObject.get()) {
        cover->HitObject(*this);
        if (auto* destroyable = cover->gameObject().getComponent<KLVDestroyable>()) destroyable->ChangeHealth(-damage);
    } else {
        hurtPlayer(player);
    }
    return true;
}

// Of two players the healthier takes the blow, player 2 on a tie; inside
// the first player's hurt window nobody loses health, but the blow shows.
void KLVProjectile::hurtPlayer(KLVPlayer& player) {
    if (player.hurtTimeCount <= 0) {
        KLVPlayer* second = gameController ? gameController->player2Object.get() : nullptr;
        KLVPlayer& victim = second && second->health >= player.health ? *second : player;
        victim.ChangeHealth(-damage);
    }
    if (gameController) gameController->HurtEffect(hurtEffect);
}

bool KLVProjectile::testLine() {
    PhysicsWorld* physics = PhysicsWorld::of(world());
    if (!physics) return false;
    // The colliders as this frame's physics step (or the last query) left
    // them: re-reading every collider's placement after each projectile's
    // move would cost a pass over the level per projectile.
    const std::optional<RaycastHit> hit =
        physics->linecast(previousPosition, transform().position(), TriggerHits::Ignore, ColliderPlacements::AsSynced);
    if (!hit) return false;
    KLVPlayer* shooter = shotByPlayer.get();
    if (strikeCollider(world(), *hit, shooter, strikeDamage()) && shooter) shooter->hitCount += 1;
    return true;
}

// The shooter's weapon as it is now; a projectile with no shooter (or one
// whose weapon slot is empty) deals its own damage.
float KLVProjectile::strikeDamage() const {
    const KLVPlayer* shooter = shotByPlayer.get();
    const KLVWeapon* weapon = shooter ? shooter->currentWeapon() : nullptr;
    return weapon ? weapon->damage : static_cast<float>(damage);
}

void KLVProjectile::finish() {
    const Transform& placement = transform();
    if (hitEffect) world().instantiate(*hitEffect, placement.position(), placement.rotation());
    world().destroy(gameObject());
}

void KLVProjectile::describe(ClassBuilder<KLVProjectile>& c) {
    c.field<&KLVProjectile::currentTarget>("currentTarget")
        .field<&KLVProjectile::thisTransform>("thisTransform")
        .field<&KLVProjectile::previousPosition>("previousPosition")
        .field<&KLVProjectile::speedRange>("speedRange")
        .field<&KLVProjectile::throwUpwards>("throwUpwards")
        .field<&KLVProjectile::gravityModifier>("gravityModifier")
        .field<&KLVProjectile::hitArea>("hitArea")
        .field<&KLVProjectile::damage>("damage")
        .field<&KLVProjectile::hurtEffect>("hurtEffect")
        .field<&KLVProjectile::hitEffect>("hitEffect")
        .field<&KLVProjectile::speed>("speed")
        .field<&KLVProjectile::shotByPlayer>("shotByPlayer");
}

}  // namespace Kelvane
