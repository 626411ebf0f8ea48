#include "app/autoplay.h"

#include <array>
#include <cstdint>
#include <limits>

#include "engine/core/scene_members.h"

#include "app/report.h"
#include "app/view.h"
#include "engine/physics/collider.h"
#include "game/flow/game_controller.h"
#include "game/flow/waypoint.h"
#include "game/flow/waypoint_arrow.h"
#include "game/player/player.h"
#include "game/player/weapon.h"
#include "game/targets/destroyable.h"
#include "game/targets/enemy.h"
#include "game/targets/pickup.h"
#include "game/targets/projectile.h"
#include "game/targets/throw.h"

namespace Kelvane::App {

using namespace Engine;

namespace {

// The first collider under an object (GameObject::getComponentInChildren),
// kept per object while the object's content stamp holds: every change that
// could give another answer under it (children added, moved away, turned on
// or off, components added or removed) raises that stamp. Whether the
// object's chain is active is asked each time. A fixed table: a look-up
// allocates nothing, and two objects on one entry just take turns.
class KeptColliders {
public:
    const Collider* under(const GameObject& object) {
        if (!object.activeChain()) return nullptr;
        const std::uint64_t content = object.transform().contentChangeStamp();
        const std::uint64_t where = reinterpret_cast<std::uintptr_t>(&object) * 0x9E3779B97F4A7C15u;
        Entry& e = entries_[where >> 58];
        if (e.object != &object || e.content != content || content == 0)
            e = {&object, content, object.getComponentInChildren<Collider>()};
        return e.collider;
    }

private:
    struct Entry {
        const GameObject* object = nullptr;
        std::uint64_t content = 0;
        const Collider* collider = nullptr;
    };
    std::array<Entry, 64> entries_{};  // by the top six bits of a hash
};

}  // namespace

// The lists it keeps, told of every component that becomes active. A frame
// in which nothing joined and nothing anywhere left (World::leaveCount) since
// the lists were last brought up to date leaves them as they are, so it asks
// none of them.
struct Autoplay::Candidates : ActivationWatcher {
    mutable KeptColliders colliders;
    SceneMembers<KLVEnemy> enemies;
    SceneMembers<KLVDestroyable> targets;  // enemies among them
    SceneMembers<KLVPickup> pickups;
    SceneMembers<KLVProjectile> projectiles;
    SceneMembers<KLVWaypointArrow> arrows;
    SceneMembers<KLVThrow> thrown;
    bool joined = false;                // since the last update
    const World* updatedFor = nullptr;  // the world of the last update
    std::uint64_t leavesSeen = 0;       // World::leaveCount() before it

    void componentActivated(Component& c) override {
        if (auto* d = componentAs<KLVDestroyable>(&c)) {
            targets.join(*d);
            if (auto* e = componentAs<KLVEnemy>(&c)) enemies.join(*e);
        } else if (auto* p = componentAs<KLVPickup>(&c)) {
            pickups.join(*p);
        } else if (auto* shot = componentAs<KLVProjectile>(&c)) {
            projectiles.join(*shot);
        } else if (auto* a = componentAs<KLVWaypointArrow>(&c)) {
            arrows.join(*a);
        } else if (auto* t = componentAs<KLVThrow>(&c)) {
            thrown.join(*t);
        } else {
            return;
        }
        joined = true;
    }
    void update(const World& world) {
        const std::uint64_t leaves = World::leaveCount();
        if (!joined && leaves == leavesSeen && updatedFor == &world) return;
        joined = false;
        updatedFor = &world;
        leavesSeen = leaves;
        enemies.update(world);
        targets.update(world);
        pickups.update(world);
        projectiles.update(world);
        arrows.update(world);
        thrown.update(world);
    }
};

void Autoplay::attach(World& world) {
    world_ = &world;
    candidates_ = std::make_shared<Candidates>();
    world.watchActivations(candidates_);
}

namespace {

// Calls visit(T&) for each member still there.
template <class T, class F>
void forEach(const SceneMembers<T>& list, F&& visit) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (T* m = list.at(i)) visit(*m);
}

struct Target {
    Vec2 screen;
    float distance;
};

void consider(const MainView& view, Vec3 point, Vec3 eye, std::optional<Target>& best) {
    auto screen = view.screenPoint(point);
    if (!screen) return;
    float d = glm::length(point - eye);
    if (!best || d < best->distance) best = Target{*screen, d};
}

void consider(const MainView& view, const GameObject& object, Vec3 eye, std::optional<Target>& best) {
    consider(view, aimPointOf(object), eye, best);
}

// Alive and with a collider a shot can strike (cover, for one, has none):
// that collider, the one to aim at; else null.
const Collider* strikeable(KeptColliders& colliders, const KLVDestroyable& d) {
    if (!d.enabled() || d.isDead || d.health <= 0) return nullptr;
    return colliders.under(d.gameObject());
}

// The nearest living enemy in view, which is the one that strikes first.
template <class Lists>
std::optional<Target> nearestEnemy(const MainView& view, const Lists& lists, Vec3 eye) {
    std::optional<Target> best;
    forEach(lists.enemies, [&](KLVEnemy& e) {
        if (const Collider* c = strikeable(lists.colliders, e)) consider(view, aimPointOf(*c), eye, best);
    });
    return best;
}

// Living enemies come first; then the nearest target or pickup. With
// `pickupsOnly`, targets are left to a thrown item on its way.
template <class Lists>
std::optional<Target> nearestTarget(const MainView& view, const Lists& lists, bool pickupsOnly) {
    auto eye = view.eye();
    if (!eye) return std::nullopt;
    if (!pickupsOnly)
        if (auto enemy = nearestEnemy(view, lists, *eye)) return enemy;
    std::optional<Target> best;
    if (!pickupsOnly) {
        forEach(lists.targets, [&](KLVDestroyable& d) {
            if (const Collider* c = strikeable(lists.colliders, d)) consider(view, aimPointOf(*c), *eye, best);
        });
    }
    forEach(lists.pickups, [&](KLVPickup& p) {
        if (p.enabled() && !p.isPickedup) consider(view, p.gameObject(), *eye, best);
    });
    return best;
}

// Live targets in view at throwing distance.
template <class Lists>
int targetsInThrowingReach(const MainView& view, const Lists& lists) {
    auto eye = view.eye();
    if (!eye) return 0;
    int group = 0;
    forEach(lists.targets, [&](KLVDestroyable& d) {
        const Collider* c = strikeable(lists.colliders, d);
        if (!c) return;
        Vec3 point = aimPointOf(*c);
        float distance = glm::length(point - *eye);
        if (distance >= Autoplay::kThrowNear && distance <= Autoplay::kThrowFar && view.screenPoint(point)) ++group;
    });
    return group;
}

using ItemTest = bool (*)(const KLVPickup&);
bool heals(const KLVPickup& item) { return item.healthPickup > 0; }
bool isThrown(const KLVPickup& item) { return static_cast<bool>(item.throwablePickup); }

bool holds(const KLVPlayer& player, ItemTest test) {
    for (const Ref<KLVPickup>& item : player.items)
        if (item && test(*item)) return true;
    return false;
}

bool selected(const KLVPlayer& player, ItemTest test) {
    if (player.itemIndex < 0 || static_cast<std::size_t>(player.itemIndex) >= player.items.size()) return false;
    const KLVPickup* item = player.items[static_cast<std::size_t>(player.itemIndex)].get();
    return item && test(*item);
}

// An enemy's projectile still on its way toward the player.
bool projectileIncoming(const SceneMembers<KLVProjectile>& projectiles, const KLVPlayer& player) {
    const Vec3 at = player.transform().position();
    bool incoming = false;
    forEach(projectiles, [&](KLVProjectile& p) {
        if (p.shotByPlayer) return;
        const Vec3 toward = at - p.transform().position();
        if (glm::dot(toward, p.transform().forward()) > 0 && glm::length(toward) < Autoplay::kIncomingReach)
            incoming = true;
    });
    return incoming;
}

// The first arrow on offer in scene order, or null.
KLVWaypointArrow* firstArrowOnOffer(const SceneMembers<KLVWaypointArrow>& arrows) {
    for (std::size_t i = 0; i < arrows.size(); ++i)
        if (KLVWaypointArrow* a = arrows.at(i); a && !a->isPickedup) return a;
    return nullptr;
}

// At a waypoint whose cover stands, while the player stays there.
bool coverOnOffer(const KLVGameController& controller) {
    const KLVWaypoint* waypoint = controller.currentWaypoint.get();
    return waypoint && waypoint->hidingObject && !controller.playerMoving &&
           waypoint->hidingObject->gameObject().activeInHierarchy();
}

}  // namespace

void Autoplay::serveCover(const KLVGameController& controller, KLVPlayer& player, std::vector<InputEvent>& out) {
    const bool wanted = coverOnOffer(controller) && projectileIncoming(candidates_->projectiles, player);
    // With autoHide the player is in cover unless the button is held.
    hold(out, player.hideButton, hideHeld_, player.autoHide ? !wanted : wanted);
}

void Autoplay::hold(std::vector<InputEvent>& out, const std::string& button, bool& held, bool want) {
    if (want == held) return;
    out.push_back(want ? InputEvent::namedPress(Name(button)) : InputEvent::namedRelease(Name(button)));
    held = want;
}

void Autoplay::serveItems(const MainView& view, KLVPlayer& player, double now, std::vector<InputEvent>& out) {
    ItemTest wanted = nullptr;
    if (player.health * 2 <= player.healthMax && holds(player, heals)) {
        wanted = heals;
    } else if (holds(player, isThrown) && targetsInThrowingReach(view, *candidates_) >= kGroupSize) {
        wanted = isThrown;
    }
    const bool rested = now - itemUsedAt_ >= kItemPause;
    const bool use = wanted && rested && selected(player, wanted) && !nextItemHeld_;
    const bool next = wanted && rested && !selected(player, wanted) && !useItemHeld_;
    if (use && !useItemHeld_) itemUsedAt_ = now;
    tap(out, player.useItemButton, useItemHeld_, use);
    tap(out, player.nextItemButton, nextItemHeld_, next);
}

void Autoplay::tap(std::vector<InputEvent>& out, const std::string& button, bool& heldLastFrame, bool want) {
    // A click is a press in one frame and a release in the next.
    if (heldLastFrame) {
        out.push_back(InputEvent::namedRelease(Name(button)));
        heldLastFrame = false;
    } else if (want) {
        out.push_back(InputEvent::namedPress(Name(button)));
        heldLastFrame = true;
    }
}

std::optional<Vec2> Autoplay::arrowToAim(const MainView& view) const {
    // The first arrow on offer (scene order) when it shows; else the nearest
    // one that shows; else none, and the branch waits.
    const SceneMembers<KLVWaypointArrow>& arrows = candidates_->arrows;
    KLVWaypointArrow* first = firstArrowOnOffer(arrows);
    if (!first) return std::nullopt;
    if (auto screen = view.screenPoint(aimPointOf(first->gameObject()))) return screen;
    auto eye = view.eye();
    if (!eye) return std::nullopt;
    std::optional<Target> best;
    forEach(arrows, [&](KLVWaypointArrow& a) {
        if (!a.isPickedup) consider(view, a.gameObject(), *eye, best);
    });
    if (!best) return std::nullopt;
    return best->screen;
}

bool Autoplay::chooseArrow(const MainView& view, KLVPlayer& player, double now, std::vector<InputEvent>& out) {
    if (!firstArrowOnOffer(candidates_->arrows)) {
        arrowSeenAt_ = -1;
        return false;
    }
    if (arrowSeenAt_ < 0) arrowSeenAt_ = now;
    tap(out, player.reloadButton, reloadHeld_, false);

    auto screen = arrowToAim(view);
    if (!screen) {
        // Nothing to aim at: let go of the trigger and wait.
        if (shootHeld_) tap(out, player.shootButton, shootHeld_, false);
        return true;
    }
    aim_ = *screen;
    out.push_back(InputEvent::mouseMove(*screen));
    // After a moment on show, hold the shoot button on the arrow: the game's
    // pick-up ray then chooses it. The button stays down until it is chosen.
    if (now - arrowSeenAt_ >= kArrowDelay) {
        if (!shootHeld_) {
            out.push_back(InputEvent::namedPress(Name(player.shootButton)));
            shootHeld_ = true;
        }
    } else if (shootHeld_) {
        tap(out, player.shootButton, shootHeld_, false);
    }
    return true;
}

void Autoplay::pressInMenu(double now, std::vector<InputEvent>& out) {
    if (menuSeenAt_ < 0) menuSeenAt_ = now;
    tap(out, "Submit", submitHeld_, now - menuSeenAt_ >= kMenuDelay);
}

void Autoplay::poll(const InputFrame& frame, std::vector<InputEvent>& out) {
    aim_.reset();
    if (!world_) return;
    candidates_->update(*world_);
    KLVGameController* controller = findController(*world_);
    if (!controller) {
        pressInMenu(frame.time, out);
        return;
    }
    menuSeenAt_ = -1;
    if (submitHeld_) tap(out, "Submit", submitHeld_, false);
    KLVPlayer* player = controller ? controller->playerObject.get() : nullptr;
    if (!controller || !player || controller->isGameOver || player->isDead || controller->isPaused) {
        tap(out, player ? player->shootButton : "Fire1", shootHeld_, false);
        tap(out, player ? player->reloadButton : "Fire2", reloadHeld_, false);
        tap(out, player ? player->useItemButton : "UseItem", useItemHeld_, false);
        tap(out, player ? player->nextItemButton : "NextItem", nextItemHeld_, false);
        hold(out, player ? player->hideButton : "Fire3", hideHeld_, false);
        return;
    }
    // The camera once for the frame: nothing moves while the level is looked at.
    const MainView view(*world_);
    if (chooseArrow(view, *player, frame.time, out)) return;
    serveItems(view, *player, frame.time, out);
    serveCover(*controller, *player, out);

    KLVWeapon* weapon = nullptr;
    if (player->weaponIndex >= 0 && static_cast<std::size_t>(player->weaponIndex) < player->weapons.size())
        weapon = player->weapons[static_cast<std::size_t>(player->weaponIndex)].get();
    bool empty = weapon && weapon->ammoCount < 1;

    // While a thrown item flies, the shots would only take its work away.
    const bool thrownItemOut = candidates_->thrown.size() > 0;
    auto target = nearestTarget(view, *candidates_, thrownItemOut);
    if (target) {
        aim_ = target->screen;
        out.push_back(InputEvent::mouseMove(target->screen));
    }
    bool ready = weapon && !empty && weapon->fireRateCount >= weapon->fireRate;
    tap(out, player->shootButton, shootHeld_, target && ready && !reloadHeld_);
    tap(out, player->reloadButton, reloadHeld_, empty && !shootHeld_);
}

}  // namespace Kelvane::App
