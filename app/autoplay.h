#pragma once
// The autoplay player: plays a level through the same input a person uses.
// Every frame it aims the pointer at the nearest active, alive target or
// pickup in view and clicks the shoot button when the weapon is ready,
// taps the reload button when the magazine is empty, and at a branch chooses
// the first arrow. It only reads the game's state; the one thing it does
// directly is to send an arrow its "Pickup" message, standing in for the
// pick-up ray.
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
    // Seconds an arrow is on show before it is chosen, as a person would.
    static constexpr double kArrowDelay = 0.5;

    void attach(Engine::World& world) { world_ = &world; }
    void poll(const Engine::InputFrame& frame, std::vector<Engine::InputEvent>& out) override;

    // Where it aimed last, in screen pixels; empty when it had no target.
    std::optional<Engine::Vec2> lastAim() const { return aim_; }

private:
    void tap(std::vector<Engine::InputEvent>& out, const std::string& button, bool& heldLastFrame, bool want);
    bool chooseArrow(KLVPlayer& player, double now);

    Engine::World* world_ = nullptr;
    std::optional<Engine::Vec2> aim_;
    bool shootHeld_ = false;
    bool reloadHeld_ = false;
    double arrowSeenAt_ = -1;
};

}  // namespace Kelvane::App
