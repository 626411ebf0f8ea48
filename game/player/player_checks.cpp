#include "game/player/player_checks.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/player/player.h"

namespace Kelvane {

using namespace Engine;

namespace {

void visit(const CheckedScene& scene, const GameObject& object, SceneErrors& errors) {
    const auto* player = object.getComponent<KLVPlayer>();
    if (player && (player->weapons.empty() || !player->weapons[0])) {
        SceneError warning{scene.file, scene.lineOf(object), object.path(), "KLVPlayer.weapons",
                           "the player has no default weapon (slot 0), so it can never shoot"};
        warning.warning = true;
        errors.push_back(std::move(warning));
    }
    for (const Transform* child : object.transform().children()) visit(scene, child->gameObject(), errors);
}

}  // namespace

void checkPlayers(const CheckedScene& scene, SceneErrors& errors) {
    for (const GameObject* root : scene.roots) visit(scene, *root, errors);
}

}  // namespace Kelvane
