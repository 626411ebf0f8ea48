#pragma once
// The autoplay player: plays a level through the same input a person uses.
// Every frame it aims the pointer at the nearest active, alive target or
// pickup in view and clicks the shoot button when the weapon is ready,
// taps the reload button when the magazine is empty, and at a branch chooses
// the first arrow (scene order) by pointing at it and holding the shoot
// button, so that the game's pick-up ray picks it. When that arrow is off
// screen it points at the nearest arrow on screen; with none on screen it
// waits. It only reads the game's state and sends nothing but input.
#include <optional>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_source.h"

namespace Kelvane {
class KLVPlayer;
}

namespace Kelvane::App {

class Autoplay : public Engine::InputSource {
public:
    // Seconds an arrow is on show before the shoot button goes down on it, as
    // a person would.
    static constexpr double kArrowDelay = 0.5;

    void attach(Engine::World& world) { world_ = &world; }
    void poll(const Engine::InputFrame& frame, std::vector<Engine::InputEvent>& out) override;

    // Where it aimed last, in screen pixels; empty when it had no target.
    std::optional<Engine::Vec2> lastAim() const { return aim_; }

private:
    void tap(std::vector<Engine::InputEvent>& out, const std::string& button, bool& heldLastFrame, bool want);
    // At a branch: aims at an arrow and holds the shoot button; false when no
    // arrow is on offer.
    bool chooseArrow(KLVPlayer& player, double now, std::vector<Engine::InputEvent>& out);
    std::optional<Engine::Vec2> arrowToAim() const;

    Engine::World* world_ = nullptr;
    std::optional<Engine::Vec2> aim_;
    bool shootHeld_ = false;
    bool reloadHeld_ = false;
    double arrowSeenAt_ = -1;
};

}  // namespace Kelvane::App
