#include "game/presentation/global_music.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVGlobalMusic)

void KLVGlobalMusic::describe(ClassBuilder<KLVGlobalMusic>& c) { c.field<&KLVGlobalMusic::musicTag>("musicTag"); }

void KLVGlobalMusic::onCreated() {
    if (world().findAllWithTag(musicTag).size() < 2) return;
    // Deactivated first, so the newcomer's music never starts playing in the
    // frame before it goes.
    gameObject().setActive(false);
    world().destroy(gameObject());
}

void KLVGlobalMusic::onStart() {
    if (!gameObject().destroyPending()) world().keepAcrossLoads(gameObject());
}

}  // namespace Kelvane
