#include "game/targets/throw.h"

#include "engine/physics/rigid_body.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVThrow)

void KLVThrow::describe(ClassBuilder<KLVThrow>& c) {
    c.field<&KLVThrow::throwPower>("throwPower");
    c.field<&KLVThrow::throwAtStart>("throwAtStart");
    c.handler<&KLVThrow::Throw>("Throw");
}

void KLVThrow::onStart() {
    if (throwAtStart) Throw();
}

void KLVThrow::Throw() {
    // World axes, whatever the object's rotation; a force, not an impulse.
    if (auto* body = gameObject().getComponent<RigidBody>()) body->addForce(throwPower, ForceMode::Force);
}

}  // namespace Kelvane
