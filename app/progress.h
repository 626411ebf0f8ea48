#pragma once
// Prints the course of a headless play as it happens: each waypoint reached,
// each wave cleared, each time player 1 goes behind cover and comes out,
// each change of score, and the end screen's lines.
#include <ostream>
#include <string>

#include "app/level_state.h"
#include "engine/core/world.h"

namespace Kelvane::App {

class ProgressPrinter {
public:
    explicit ProgressPrinter(std::ostream& out) : out_(out) {}
    // Call after every frame.
    void afterFrame(const Engine::World& world);
    void printEnd(const Engine::World& world, LevelEnd end);

private:
    std::ostream& out_;
    std::string waypoint_;
    bool waveEnded_ = false;
    bool hiding_ = false;
    long long score_ = 0;
};

}  // namespace Kelvane::App
