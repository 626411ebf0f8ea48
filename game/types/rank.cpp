/*
 * Registers a rank's score and icon with the record builder by name.
 */
#include "game/types/rank.h"

#include "engine/ui/sprite.h"

namespace Kelvane::Types {

void Rank::describe(Engine::RecordBuilder<Rank>& r) {
    r.field<&Rank::rankScore>("rankScore");
    r.field<&Rank::rankIcon>("rankIcon");
}

}  // namespace Kelvane::Types
