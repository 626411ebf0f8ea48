#pragma once
// Puts keyboard and pad focus on a button whenever its screen is shown: on
// every activation of its object, selectedButton becomes the current event
// system's selected object.
#include "engine/core/core.h"

namespace Kelvane {

class KLVSelectButton : public Engine::Component {
    KLV_COMPONENT(KLVSelectButton, Engine::Component)
public:
    Engine::Ref<Engine::GameObject> selectedButton;

    void onActivated() override;

    static void describe(Engine::ClassBuilder<KLVSelectButton>& c);
};

}  // namespace Kelvane
