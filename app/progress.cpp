#include "app/progress.h"

#include <iomanip>
#include <sstream>

#include "app/report.h"
#include "game/flow/game_controller.h"
#include "game/flow/waypoint.h"
#include "game/player/player.h"

// Each line is flushed as it is written, so a watcher of a file or a pipe
// sees the run as it goes.
namespace Kelvane::App {

using namespace Engine;

namespace {
std::string clock(const World& world) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(2) << world.time().unscaledTime() << "s";
    return s.str();
}
}  // namespace

void ProgressPrinter::afterFrame(const World& world) {
    KLVGameController* controller = findController(world);
    if (!controller) return;
    KLVWaypoint* w = controller->currentWaypoint.get();
    std::string name = w ? w->gameObject().name() : std::string();
    if (name != waypoint_) {
        waypoint_ = name;
        if (!name.empty()) out_ << "[" << clock(world) << "] waypoint reached: " << name << std::endl;
    }
    // The wave-end test fired: the route goes on from the wave's waypoint.
    if (controller->waveEnded() && !waveEnded_) out_ << "[" << clock(world) << "] wave cleared: " << name << std::endl;
    waveEnded_ = controller->waveEnded();
    auto players = findPlayers(world);
    if (players.empty()) return;
    const bool hiding = static_cast<bool>(players.front()->hidingObject);
    if (hiding != hiding_)
        out_ << "[" << clock(world) << "] " << (hiding ? "behind cover" : "out of cover") << std::endl;
    hiding_ = hiding;
    long long score = players.front()->score;
    if (score != score_) out_ << "[" << clock(world) << "] score: " << score << std::endl;
    score_ = score;
}

void ProgressPrinter::printEnd(const World& world, LevelEnd end) {
    if (end == LevelEnd::None) {
        out_ << "[" << clock(world) << "] stopped before the level ended" << std::endl;
        return;
    }
    out_ << "[" << clock(world) << "] " << toString(end) << "\n";
    for (const std::string& line : endScreenLines(world, end)) out_ << "  " << line << "\n";
    out_.flush();
}

}  // namespace Kelvane::App
