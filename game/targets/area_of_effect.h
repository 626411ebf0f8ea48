#pragma once
// A trigger volume that takes `damage` health from every destroyable whose
// collider enters it, once per entry. Only the collider's own object counts:
// a collider on a child of a destroyable does not carry the damage up.
// The damage has no shooter; a destroyable it kills pays its bonus to the
// player who hit it last, if any.
#include "engine/core/core.h"

namespace Kelvane {

class KLVAreaOfEffect : public Engine::Component {
    KLV_COMPONENT(KLVAreaOfEffect, Engine::Component)
public:
    int damage = 10;

    void onTriggerEnter(Engine::Collider& other) override;

    static void describe(Engine::ClassBuilder<KLVAreaOfEffect>& c);
};

}  // namespace Kelvane
