// A level built in code, with no scene file, and played headless.
//
// The route has three waypoints along +X; the player waits at the first two
// and faces +Z, where a target stands in front of each. A short input script
// pulls the trigger once at each stop. The last waypoint ends the route, so
// the level ends in a victory and the victory screen shows the score.
//
// Everything here is what a scene file would hold, set field by field: the
// objects are made detached, wired together, and brought to life at once
// with addToScene, as the scene loader does.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/game_controller.h"
#include "game/flow/register_game_classes.h"
#include "game/flow/waypoint.h"
#include "game/player/player.h"
#include "game/player/weapon.h"
#include "game/targets/destroyable.h"

using namespace Kelvane;
using namespace Kelvane::Engine;

namespace {

constexpr double kFrameTime = 1.0 / 60.0;

// A screen-space canvas, inactive until the game shows it when asked.
GameObject& canvas(World& world, std::string name, bool shown) {
    GameObject& o = world.createDetached(std::move(name));
    o.addComponent<RectTransform>();
    o.addComponent<Canvas>();
    o.setActive(shown);
    return o;
}

// A line of text at the path the end screen fills ("Base/Stats/TextScore").
Text& scoreLine(World& world, GameObject& canvasObject) {
    Transform* at = &canvasObject.transform();
    for (const char* step : {"Base", "Stats", "TextScore"}) {
        GameObject& o = world.createDetached(step, at);
        o.addComponent<RectTransform>();
        at = &o.transform();
    }
    Text& text = at->gameObject().addComponent<Text>();
    text.setText("Score:");
    return text;
}

// A target: a box the shots can hit, with the health and bonus of a kill.
KLVDestroyable& target(World& world, std::string name, Vec3 position, int bonus) {
    GameObject& o = world.createDetached(std::move(name));
    o.transform().setPosition(position);
    o.addComponent<BoxCollider>().size = {2, 2, 0.5f};
    auto& d = o.addComponent<KLVDestroyable>();
    d.health = 1;  // one shot of the rifle's damage kills it
    d.bonus = bonus;
    return d;
}

// The input script: a named button pressed or released at a time.
struct ScriptStep {
    double time;
    const char* button;
    bool pressed;
};

}  // namespace

int main() {
    registerGameClasses();
    RuntimeOptions options;
    options.frameTime = kFrameTime;
    options.contentRoot = KELVANE_SOURCE_DIR "/content";
    Runtime runtime(options);
    World& world = runtime.world();

    // The controller runs the level. The end bonuses (accuracy, health,
    // completion) are turned off, so the score is exactly what the kills earn.
    GameObject& controllerObject = world.createDetached("GameController");
    auto& controller = controllerObject.addComponent<KLVGameController>();
    controller.startDelay = 0;
    controller.accuracyBonus = 0;
    controller.healthBonus = 0;
    controller.completionBonus = 0;

    // The player, with its head camera: shots go from the main camera
    // through the aim point, the middle of the screen when nothing moves it.
    GameObject& playerObject = world.createDetached("Player");
    auto& player = playerObject.addComponent<KLVPlayer>();
    GameObject& head = world.createDetached("Head", &playerObject.transform());
    head.setTag("MainCamera");
    head.addComponent<Camera>();
    player.playerHead = &head.transform();

    // The weapon is a template (never in the scene itself): the player's
    // slots refer to it and the game keeps a copy of it per player.
    GameObject& rifleTemplate = world.createDetached("Rifle");
    auto& rifle = rifleTemplate.addComponent<KLVWeapon>();
    rifle.ammo = 6;
    player.weapons.emplace_back(&rifle);

    // The route: each waypoint leads to the next; an empty list of next
    // waypoints makes the last one the end of the level.
    GameObject& route = world.createDetached("Route");
    std::vector<KLVWaypoint*> waypoints;
    for (int i = 0; i < 3; ++i) {
        GameObject& w = world.createDetached("Waypoint" + std::to_string(i), &route.transform());
        w.transform().setPosition({10.0f * static_cast<float>(i), 0, 0});
        auto& waypoint = w.addComponent<KLVWaypoint>();
        waypoint.moveDelay = 1.5f;  // seconds to stand and shoot before moving on
        waypoints.push_back(&waypoint);
    }
    waypoints[0]->nextWaypoint = {waypoints[1]};
    waypoints[1]->nextWaypoint = {waypoints[2]};
    waypoints[2]->nextWaypoint.clear();

    KLVDestroyable& crate = target(world, "Crate", {0, 0, 8}, 100);
    KLVDestroyable& barrel = target(world, "Barrel", {10, 0, 8}, 150);

    // The interface: the game canvas during play, the victory screen after.
    GameObject& gameCanvas = canvas(world, "GameCanvas", true);
    GameObject& victoryCanvas = canvas(world, "VictoryCanvas", false);
    Text& scoreText = scoreLine(world, victoryCanvas);

    controller.playerObject = &player;
    controller.currentWaypoint = waypoints[0];
    controller.gameCanvas = &gameCanvas.transform();
    controller.victoryCanvas = &victoryCanvas.transform();

    // Everything comes to life together, as when a scene file loads.
    world.addToScene({&controllerObject, &playerObject, &route, &crate.gameObject(), &barrel.gameObject(), &gameCanvas,
                      &victoryCanvas});

    // Fire at each stop: the player reaches the second waypoint after the
    // first delay and one second of movement.
    const std::vector<ScriptStep> script = {
        {0.5, "Fire1", true}, {0.6, "Fire1", false}, {3.0, "Fire1", true}, {3.1, "Fire1", false}};
    std::size_t next = 0;
    int lastReached = 0;
    for (int frame = 0; frame < 10 * 60; ++frame) {
        const double now = frame * kFrameTime;
        for (; next < script.size() && script[next].time <= now; ++next) {
            const Name button(script[next].button);
            runtime.input().post(script[next].pressed ? InputEvent::namedPress(button)
                                                      : InputEvent::namedRelease(button));
        }
        runtime.driver().step();
        for (int i = 0; i < 3; ++i)
            if (controller.currentWaypoint == waypoints[static_cast<std::size_t>(i)] && i != lastReached) {
                std::printf("reached %s\n", waypoints[static_cast<std::size_t>(i)]->gameObject().name().c_str());
                lastReached = i;
            }
        if (victoryCanvas.activeSelf()) break;
    }

    const int earned = (crate.isDead ? crate.bonus : 0) + (barrel.isDead ? barrel.bonus : 0);
    std::printf("shots: %.0f, hits: %.0f\n", player.shotCount, player.hitCount);
    std::printf("crate destroyed: %s, barrel destroyed: %s\n", crate.isDead ? "yes" : "no",
                barrel.isDead ? "yes" : "no");
    std::printf("level ended: %s\n", controller.isGameOver ? "yes" : "no");
    std::printf("victory screen: %s\n", scoreText.text().c_str());
    std::printf("score: %d\n", player.score);
    // The report is trusted only when the score is what the kills are worth.
    return controller.isGameOver && player.score == earned ? 0 : 1;
}
