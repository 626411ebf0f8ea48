/*
 * Describes a world as JSON, as it stands at the moment of the call. buildReport writes the scene
 * and clock values and leaves the objects to helpers: the list functions search the world, and the
 * single-object functions describe the one component they are given. Objects are identified by
 * their path, and a missing reference becomes null so that its key is still present. The
 * controller and player searches also serve the progress printer, which takes the first player
 * found as the one to follow.
 */
#include "app/report.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/sound_list.h"
#include "engine/ui/text.h"
#include "game/flow/game_controller.h"
#include "game/flow/waypoint.h"
#include "game/player/player.h"
#include "game/player/weapon.h"
#include "game/targets/enemy.h"
#include "game/targets/pickup.h"
#include "game/targets/projectile.h"

namespace Kelvane::App {

using namespace Engine;
using nlohmann::json;

namespace {

// Floats as they read: 0.1 rather than 0.10000000149011612, whole numbers
// without a fraction.
json floatJson(double value) {
    // JSON has no NaN or infinity, so these are written as null.
    if (!std::isfinite(value)) return nullptr;
    char text[32];
    // Seven significant digits are about what a float holds: 0.1f widened to double prints as
    // "0.1" and is read back as the double 0.1.
    std::snprintf(text, sizeof text, "%.7g", value);
    double rounded = std::strtod(text, nullptr);
    // The bound keeps the cast well inside the range of long long; a larger whole number stays a
    // double. So 60.0 is written as 60, and 2.5 stays 2.5.
    if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e15) return static_cast<long long>(rounded);
    return rounded;
}

// Parent before children, each child's whole subtree before its next sibling. The recursion goes
// as deep as the object tree.
void visitTree(GameObject& o, const std::function<void(GameObject&)>& visit) {
    visit(o);
    for (Transform* c : o.transform().children()) visitTree(c->gameObject(), visit);
}

}  // namespace

void forEachObject(const World& world, const std::function<void(GameObject&)>& visit) {
    for (GameObject* root : world.rootObjects())
        if (!root->destroyPending()) visitTree(*root, visit);
}

KLVGameController* findController(const World& world) { return world.findObjectOfType<KLVGameController>(); }

// The order matters to callers: the controller's playerObject comes first when it is set, then
// player2Object, then the rest as the world lists them. With no controller only the world's order
// remains, and the result may be empty.
std::vector<KLVPlayer*> findPlayers(const World& world) {
    std::vector<KLVPlayer*> players;
    auto add = [&](KLVPlayer* p) {
        // The search of the whole world finds the controller's players again, and both controller
        // fields may be null or name the same player.
        if (p && std::find(players.begin(), players.end(), p) == players.end()) players.push_back(p);
    };
    if (KLVGameController* c = findController(world)) {
        add(c->playerObject.get());
        add(c->player2Object.get());
    }
    for (KLVPlayer* p : world.findObjectsOfType<KLVPlayer>(true)) add(p);
    return players;
}

json controllerJson(const KLVGameController& c) {
    KLVWaypoint* w = c.currentWaypoint.get();
    // Both branches are wrapped in json because a conditional expression needs one common type for
    // the name and the null.
    return {{"object", c.gameObject().path()},
            {"isGameOver", c.isGameOver},
            {"isPaused", c.isPaused},
            {"currentWaypoint", w ? json(w->gameObject().name()) : json(nullptr)},
            {"enemiesLeft", c.enemiesLeft}};
}

json playerJson(const KLVPlayer& p) {
    json ammo = nullptr;
    // The sign is tested before the cast, since a negative index would become a huge unsigned one.
    // An index outside the list or an empty weapon slot leaves ammoCount null, which differs from
    // a weapon with 0 rounds.
    if (p.weaponIndex >= 0 && static_cast<std::size_t>(p.weaponIndex) < p.weapons.size())
        if (KLVWeapon* w = p.weapons[static_cast<std::size_t>(p.weaponIndex)].get()) ammo = w->ammoCount;
    return {{"object", p.gameObject().path()},
            {"score", p.score},
            {"health", p.health},
            {"healthMax", p.healthMax},
            {"isDead", p.isDead},
            {"shotCount", floatJson(p.shotCount)},
            {"hitCount", floatJson(p.hitCount)},
            {"weaponIndex", p.weaponIndex},
            {"ammoCount", ammo},
            {"itemIndex", p.itemIndex},
            {"items", itemSlotsJson(p)},
            {"isHiding", static_cast<bool>(p.hidingObject)}};
}

// The first match wins, so a pickup with both a weapon and health counts as "weapon". Any nonzero
// health amount, even a negative one, counts as "health".
std::string_view pickupKind(const KLVPickup& pickup) {
    if (pickup.weaponPickup) return "weapon";
    if (pickup.throwablePickup) return "throwable";
    if (pickup.healthPickup != 0) return "health";
    return "bonus";
}

json pickupJson(const KLVPickup& pickup) {
    return {{"object", pickup.gameObject().path()}, {"kind", pickupKind(pickup)}, {"isPickedup", pickup.isPickedup}};
}

json itemSlotsJson(const KLVPlayer& p) {
    json slots = json::array();
    // Empty slots are kept as null so that each item's position in the array equals its position
    // in the player's list.
    for (const Ref<KLVPickup>& item : p.items) slots.push_back(item ? pickupJson(*item) : json(nullptr));
    return slots;
}

json pickupsJson(const World& world) {
    json pickups = json::array();
    // Collected pickups are inactive, stored or used: they are listed too.
    for (KLVPickup* p : world.findObjectsOfType<KLVPickup>(true)) pickups.push_back(pickupJson(*p));
    return pickups;
}

json enemyJson(const KLVEnemy& enemy) {
    return {{"object", enemy.gameObject().path()},
            {"active", enemy.gameObject().activeSelf()},
            {"isDead", enemy.isDead},
            {"health", floatJson(enemy.health)},
            {"currentAttack", enemy.currentAttack}};
}

json enemiesJson(const World& world) {
    json enemies = json::array();
    for (KLVEnemy* e : world.findObjectsOfType<KLVEnemy>(true)) enemies.push_back(enemyJson(*e));
    return enemies;
}

json projectilesJson(const World& world) {
    json projectiles = json::array();
    // Unlike the pickup and enemy searches, this one does not pass true, so inactive projectiles
    // are left out.
    for (KLVProjectile* p : world.findObjectsOfType<KLVProjectile>()) {
        const Vec3 at = p->transform().position();
        const KLVPlayer* shooter = p->shotByPlayer.get();
        projectiles.push_back({{"object", p->gameObject().path()},
                               {"position", {floatJson(at.x), floatJson(at.y), floatJson(at.z)}},
                               {"shotByPlayer", shooter ? json(shooter->gameObject().path()) : json(nullptr)}});
    }
    return projectiles;
}

// The path is the key, so if two active texts share a path, the later one found replaces the
// earlier.
json activeTexts(const World& world) {
    json texts = json::object();
    for (Text* t : world.findObjectsOfType<Text>())
        if (t->enabled()) texts[t->gameObject().path()] = t->text();
    return texts;
}

// The top-level keys are the same for every run except the two "not listed" counts. Without a
// controller its entry is null, while a scene without players or enemies gives empty arrays.
json buildReport(const World& world, const RunSummary& summary) {
    json report;
    report["scene"] = world.activeSceneName();
    report["seed"] = summary.seed;
    report["frames"] = summary.frames;
    report["time"] = floatJson(world.time().time());
    report["unscaledTime"] = floatJson(world.time().unscaledTime());
    report["timeScale"] = floatJson(world.time().timeScale());
    report["ended"] = summary.ended;
    KLVGameController* controller = findController(world);
    report["controller"] = controller ? controllerJson(*controller) : json(nullptr);
    json players = json::array();
    for (KLVPlayer* p : findPlayers(world)) players.push_back(playerJson(*p));
    report["players"] = std::move(players);
    report["pickups"] = pickupsJson(world);
    report["enemies"] = enemiesJson(world);
    report["projectiles"] = projectilesJson(world);
    report["texts"] = activeTexts(world);
    report["sounds"] = soundsPlayed(world);
    // Written only when it is not zero, so a missing key means the list of sounds is complete; the
    // log count below works the same way.
    if (std::size_t more = soundsNotListed(world)) report["soundsNotListed"] = more;
    json log = json::array();
    for (const LogEntry& e : world.log().entries()) log.push_back({{"level", toString(e.level)}, {"text", e.text}});
    report["log"] = std::move(log);
    if (std::size_t more = world.log().dropped()) report["logLinesNotListed"] = more;
    return report;
}

}  // namespace Kelvane::App
