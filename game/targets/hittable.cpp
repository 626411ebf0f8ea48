#include "game/targets/hittable.h"

#include "engine/physics/raycast_hit.h"
#include "engine/render/renderer.h"
#include "game/player/player.h"
#include "game/targets/projectile.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVHittable)

namespace {
const Name kFlashObject("FlashObject");
constexpr std::string_view kEmissionColor = "_EmissionColor";
}  // namespace

void KLVHittable::HitObject(const RaycastHit& hit) {
    placeHitEffect(hit.point, Math::lookRotation(hit.normal, Math::kUp));
    startRoutine(kFlashObject, FlashObject());
}

void KLVHittable::HitObject(const KLVProjectile& projectile) {
    const Transform& placement = projectile.transform();
    placeHitEffect(placement.position(), placement.rotation());
    if (gameObject().activeInHierarchy()) startRoutine(kFlashObject, FlashObject());
}

void KLVHittable::placeHitEffect(Vec3 position, Quat rotation) {
    if (!hitEffect) return;
    GameObject& effect = world().instantiate(*hitEffect, position, rotation);
    if (attachHitEffect) effect.transform().setParent(&transform(), true);
}

// Flashes that overlap (the pellets of one shot, a weapon firing every frame)
// share one saved colour: only a flash that starts while no other runs saves
// it, and only the last one to end puts it back, so the flash colour is never
// taken for the default. A routine counts among the running ones from its
// first step on.
Routine KLVHittable::FlashObject() {
    if (Renderer* renderer = flashObject.get()) {
        if (otherFlashesRunning() == 0) defaultColor = renderer->material().getColor(kEmissionColor);
        renderer->material().setColor(kEmissionColor, hitFlashColor);
    }
    co_await WaitSeconds{world().time().deltaTime()};
    if (otherFlashesRunning() > 0) co_return;
    if (Renderer* renderer = flashObject.get()) renderer->material().setColor(kEmissionColor, defaultColor);
}

int KLVHittable::otherFlashesRunning() const { return runningRoutines(kFlashObject) - 1; }

void KLVHittable::SetHitter(KLVPlayer* player) { hitByPlayer.reset(player); }

void KLVHittable::describe(ClassBuilder<KLVHittable>& c) {
    c.field<&KLVHittable::hitEffect>("hitEffect")
        .field<&KLVHittable::attachHitEffect>("attachHitEffect")
        .field<&KLVHittable::hitFlashColor>("hitFlashColor")
        .field<&KLVHittable::defaultColor>("defaultColor")
        .field<&KLVHittable::flashObject>("flashObject")
        .field<&KLVHittable::hitByPlayer>("hitByPlayer");
    c.handler<static_cast<void (KLVHittable::*)(const RaycastHit&)>(&KLVHittable::HitObject)>("HitObject")
        .handler<&KLVHittable::SetHitter>("SetHitter");
}

}  // namespace Kelvane
