#pragma once
// A billboard: keeps its object's forward axis pointed at the main camera,
// with the world's up as up. The camera is shared by every billboard and
// kept across scene loads; it is looked up again before a billboard's first
// frame when it is not set or its object is gone.
#include "engine/core/core.h"

namespace Kelvane {

class KLVLookAt : public Engine::Component {
    KLV_COMPONENT(KLVLookAt, Engine::Component)
public:
    void onStart() override;
    void onUpdate() override;

    static void describe(Engine::ClassBuilder<KLVLookAt>& c);

private:
    void face();

    static inline Engine::Ref<Engine::Transform> targetCamera;
};

}  // namespace Kelvane
