#pragma once
// What `kelvane check` warns about a player: no default weapon (an empty
// weapon list, or none in slot 0), so the player can never shoot. A warning,
// not an error: the level loads and plays, and the player logs the same
// warning when it sets itself up.
#include "engine/scene/scene_check.h"

namespace Kelvane {

void checkPlayers(const Engine::CheckedScene& scene, Engine::SceneErrors& errors);

}  // namespace Kelvane
