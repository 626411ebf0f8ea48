/*
 * Schedules the destruction of its own object once, at start, and declares its clones reusable to
 * the class builder.
 */
#include "game/presentation/remove_after_time.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVRemoveAfterTime)

void KLVRemoveAfterTime::describe(ClassBuilder<KLVRemoveAfterTime>& c) {
    c.field<&KLVRemoveAfterTime::removeAfterTime>("removeAfterTime");
    c.reusableClones();
}

void KLVRemoveAfterTime::onStart() { world().destroy(gameObject(), removeAfterTime); }

}  // namespace Kelvane
