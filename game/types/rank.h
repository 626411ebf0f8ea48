#pragma once
// One line of the rank table shown on the victory screen: the final score at
// or above which the rank applies and the picture shown for it.
#include "engine/core/core.h"

namespace Kelvane::Engine {
class Sprite;
}

namespace Kelvane::Types {

struct Rank {
    float rankScore = 0;
    Engine::AssetRef<Engine::Sprite> rankIcon;

    static void describe(Engine::RecordBuilder<Rank>& r);
};

}  // namespace Kelvane::Types
