#pragma once
// Gives the rigid body of its object one push in world axes, as a force over
// one physics step: before the object's first frame (`throwAtStart`) or
// whenever Throw() is called. Used for thrown items.
#include "engine/core/core.h"

namespace Kelvane {

class KLVThrow : public Engine::Component {
    KLV_COMPONENT(KLVThrow, Engine::Component)
public:
    Engine::Vec3 throwPower{0, 10, 0};
    bool throwAtStart = true;

    void onStart() override;
    // Needs a rigid body on the object; without one nothing is pushed.
    void Throw();

    static void describe(Engine::ClassBuilder<KLVThrow>& c);
};

}  // namespace Kelvane
