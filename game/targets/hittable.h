#pragma once
// Anything that reacts to being shot: shows a hit effect where the hit lands
// and flashes a renderer's emission colour for one frame. Reached by the
// messages "HitObject" and "SetHitter", or directly by a projectile striking
// the cover a player hides behind.
#include "engine/core/core.h"

namespace Kelvane::Engine {
class Renderer;
struct RaycastHit;
}  // namespace Kelvane::Engine

namespace Kelvane {

class KLVPlayer;
class KLVProjectile;

class KLVHittable : public Engine::Component {
    KLV_COMPONENT(KLVHittable, Engine::Component)
public:
    Engine::Ref<Engine::GameObject> hitEffect;  // template
    bool attachHitEffect = true;
    Engine::Color hitFlashColor{0.5f, 0.5f, 0.5f, 0.5f};
    Engine::Color defaultColor{0, 0, 0, 0};  // saved at the start of each flash
    Engine::Ref<Engine::Renderer> flashObject;
    Engine::Ref<KLVPlayer> hitByPlayer;  // who hit it last; paid the kill bonus

    // Handler of "HitObject": the effect at the hit point, facing along the
    // hit normal, and a flash.
    void HitObject(const Engine::RaycastHit& hit);
    // A projectile striking this object: the effect at the projectile's
    // placement, and a flash while the object is active.
    void HitObject(const KLVProjectile& projectile);
    // Timed routine "FlashObject": the flash colour for one frame. Flashes
    // that overlap share the colour saved by the first; the last to end
    // restores it.
    Engine::Routine FlashObject();
    // Handler of "SetHitter".
    void SetHitter(KLVPlayer* player);

    static void describe(Engine::ClassBuilder<KLVHittable>& c);

private:
    void placeHitEffect(Engine::Vec3 position, Engine::Quat rotation);
    int otherFlashesRunning() const;
};

}  // namespace Kelvane
