#pragma once
// The autoplay player: plays a level through the same input a person uses.
// Every frame it aims the pointer at the nearest living enemy in view, or,
// with none, at the nearest active, alive target or pickup in view, and clicks the shoot button when the weapon is ready,
// taps the reload button when the magazine is empty, and at a branch chooses
// the first arrow (scene order) by pointing at it and holding the shoot
// button, so that the game's pick-up ray picks it. When that arrow is off
// screen it points at the nearest arrow on screen; with none on screen it
// waits. Pickups in view are among its targets, so it collects them by the
// same click. It uses a stored health pack when its health is down to half,
// and a stored throwable when a group of targets stands in view at throwing
// distance, pressing the next-item button until that item is selected; while
// the thrown item is on its way it shoots at nothing but pickups. In a menu (a scene
// without a level controller) it presses "Submit" once the menu has shown
// for kMenuDelay, clicking the button in focus (the start menu's Play). It
// only reads the game's state and sends nothing but input. What it looks at
// (enemies, targets, pickups, projectiles, arrows, thrown items) are the
// active, enabled ones, kept in lists between frames: they join as they
// become active and leave as they end, so a frame scans nothing.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_source.h"

namespace Kelvane {
class KLVGameController;
class KLVPlayer;
}  // namespace Kelvane

namespace Kelvane::App {

class MainView;

class Autoplay : public Engine::InputSource {
public:
    // Seconds an arrow is on show before the shoot button goes down on it, as
    // a person would.
    static constexpr double kArrowDelay = 0.5;
    // Seconds between two items used, so one throw is not followed at once
    // by another at the same group.
    static constexpr double kItemPause = 3;
    // A group: this many live targets in view between these distances.
    static constexpr int kGroupSize = 2;
    static constexpr float kThrowNear = 8;
    static constexpr float kThrowFar = 26;
    // An enemy projectile this close and still coming sends it into cover.
    static constexpr float kIncomingReach = 15;
    static constexpr double kMenuDelay = 1.0;

    void attach(Engine::World& world);
    void poll(const Engine::InputFrame& frame, std::vector<Engine::InputEvent>& out) override;

    // Where it aimed last, in screen pixels; empty when it had no target.
    std::optional<Engine::Vec2> lastAim() const { return aim_; }

private:
    void tap(std::vector<Engine::InputEvent>& out, const std::string& button, bool& heldLastFrame, bool want);
    // Presses or lets go of a button to be held down while `want` holds.
    void hold(std::vector<Engine::InputEvent>& out, const std::string& button, bool& held, bool want);
    void serveCover(const KLVGameController& controller, KLVPlayer& player, std::vector<Engine::InputEvent>& out);
    // At a branch: aims at an arrow and holds the shoot button; false when no
    // arrow is on offer.
    bool chooseArrow(const MainView& view, KLVPlayer& player, double now, std::vector<Engine::InputEvent>& out);
    std::optional<Engine::Vec2> arrowToAim(const MainView& view) const;
    // Selects and uses a stored item when it is wanted.
    void serveItems(const MainView& view, KLVPlayer& player, double now, std::vector<Engine::InputEvent>& out);
    void pressInMenu(double now, std::vector<Engine::InputEvent>& out);

    struct Candidates;

    Engine::World* world_ = nullptr;
    std::shared_ptr<Candidates> candidates_;
    std::optional<Engine::Vec2> aim_;
    bool shootHeld_ = false;
    bool reloadHeld_ = false;
    double arrowSeenAt_ = -1;
    bool useItemHeld_ = false;
    bool nextItemHeld_ = false;
    bool hideHeld_ = false;
    double itemUsedAt_ = -1e9;
    double menuSeenAt_ = -1;
    bool submitHeld_ = false;
};

}  // namespace Kelvane::App
