/*
 * Walks the objects of a checked scene and appends one warning to the caller's list for each
 * player without a weapon in slot 0.
 */
#include "game/player/player_checks.h"

#include "engine/core/game_object.h"
#include "game/player/player.h"

namespace Kelvane {

using namespace Engine;

void checkPlayers(const CheckedScene& scene, SceneErrors& errors) {
    forEachCheckedObject(scene, [&](const GameObject& object) {
        const auto* player = object.getComponent<KLVPlayer>();
        // The empty test must come first, since an empty vector has no element 0.
        if (!player || (!player->weapons.empty() && player->weapons[0])) return;
        SceneError warning{scene.file, scene.lineOf(object), object.path(), "KLVPlayer.weapons",
                           "the player has no default weapon (slot 0), so it can never shoot"};
        warning.warning = true;
        errors.push_back(std::move(warning));
    });
}

}  // namespace Kelvane
