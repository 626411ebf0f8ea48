/*
 * Adds up frame time and, once fuseTime is reached, replaces the object with its explosion.
 */
#include "game/targets/fuse.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVFuse)

void KLVFuse::describe(ClassBuilder<KLVFuse>& c) {
    c.field<&KLVFuse::fuseTime>("fuseTime");
    c.field<&KLVFuse::explosion>("explosion");
    c.field<&KLVFuse::fuseTimeCount>("fuseTimeCount");
    c.field<&KLVFuse::isBurntOut>("isBurntOut");
    c.reusableClones();
}

void KLVFuse::onUpdate() {
    if (isBurntOut) return;
    fuseTimeCount += world().time().deltaTime();
    // With fuseTime 2 and frames of 0.5 s the fourth update gets past this; a fuseTime of 0 or
    // less goes off in the first.
    if (fuseTimeCount < fuseTime) return;
    // Once only: the object lives on until the end of the frame.
    isBurntOut = true;
    const Transform& here = transform();
    if (explosion) world().instantiate(*explosion, here.position(), here.rotation());
    world().destroy(gameObject());
}

}  // namespace Kelvane
