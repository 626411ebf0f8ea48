/*
 * Finds the game's controller in the world and reads its flags, canvases and players to tell what
 * is on screen. Nothing is cached, so each answer holds for the moment of the call. A world
 * without a controller gives no end, no crosshair and no lines.
 */
#include "app/level_state.h"

#include "app/report.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/game_controller.h"
#include "game/player/player.h"

namespace Kelvane::App {

using namespace Engine;

namespace {

// Adds an object's own texts before those of its children. With `activeOnly` an inactive object
// cuts off its whole subtree; without it, disabled texts and inactive objects count too. Empty
// texts are left out either way.
void collectTexts(const GameObject& o, bool activeOnly, std::vector<std::string>& lines) {
    if (activeOnly && !o.activeInHierarchy()) return;
    for (auto& c : o.components())
        if (auto* t = componentAs<const Text>(c.get()); t && (!activeOnly || t->enabled()) && !t->text().empty())
            lines.push_back(t->text());
    for (Transform* child : o.transform().children()) collectTexts(child->gameObject(), activeOnly, lines);
}

bool shown(const Ref<Transform>& canvas) { return canvas && canvas->gameObject().activeInHierarchy(); }

}  // namespace

const char* toString(LevelEnd end) {
    switch (end) {
        case LevelEnd::None:
            return "none";
        case LevelEnd::Victory:
            return "victory";
        case LevelEnd::GameOver:
            return "game over";
    }
    return "?";
}

bool crosshairShown(const World& world) {
    KLVGameController* c = findController(world);
    if (!c || c->isGameOver || c->isPaused) return false;
    for (const KLVPlayer* player : {c->playerObject.get(), c->player2Object.get()}) {
        if (!player || !player->crosshair) continue;
        const Image* image = player->crosshair->gameObject().getComponent<Image>();
        if (image && image->isActiveAndEnabled()) return true;
    }
    return false;
}

// A level that is over but shows neither canvas yet still counts as None. Victory is tested first
// and wins if both are active.
LevelEnd shownLevelEnd(const World& world) {
    KLVGameController* c = findController(world);
    if (!c || !c->isGameOver) return LevelEnd::None;
    if (shown(c->victoryCanvas)) return LevelEnd::Victory;
    if (shown(c->gameOverCanvas)) return LevelEnd::GameOver;
    return LevelEnd::None;
}

std::vector<std::string> endScreenLines(const World& world, LevelEnd end) {
    std::vector<std::string> lines;
    KLVGameController* c = findController(world);
    if (!c || end == LevelEnd::None) return lines;
    // Needed for a game over as well: the score is collected from under this canvas with
    // `activeOnly` off, since an inactive victory canvas would otherwise yield nothing.
    Transform* victory = c->victoryCanvas.get();
    Transform* canvas = end == LevelEnd::Victory ? victory : c->gameOverCanvas.get();
    if (canvas) collectTexts(canvas->gameObject(), true, lines);
    // The final score is written under the victory canvas at either end.
    if (end == LevelEnd::GameOver && victory)
        if (Transform* score = victory->find("Base/Stats/TextScore")) collectTexts(score->gameObject(), false, lines);
    return lines;
}

}  // namespace Kelvane::App
