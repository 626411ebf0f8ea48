#pragma once
// Destroys its object removeAfterTime scaled seconds after its first frame
// begins; 0 removes it at the end of that frame.
#include "engine/core/core.h"

namespace Kelvane {

class KLVRemoveAfterTime : public Engine::Component {
    KLV_COMPONENT(KLVRemoveAfterTime, Engine::Component)
public:
    float removeAfterTime = 0.1f;

    void onStart() override;

    static void describe(Engine::ClassBuilder<KLVRemoveAfterTime>& c);
};

}  // namespace Kelvane
