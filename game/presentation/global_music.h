#pragma once
// Keeps one music object alive across scene loads, so the music never
// restarts when a menu or level loads. A music object that arrives with a
// newly loaded scene while one is already kept removes itself.
#include <string>

#include "engine/core/core.h"

namespace Kelvane {

class KLVGlobalMusic : public Engine::Component {
    KLV_COMPONENT(KLVGlobalMusic, Engine::Component)
public:
    std::string musicTag = "Music";

    void onCreated() override;
    void onStart() override;

    static void describe(Engine::ClassBuilder<KLVGlobalMusic>& c);
};

}  // namespace Kelvane
