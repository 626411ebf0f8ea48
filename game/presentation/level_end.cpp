// The end of a level: game over and victory, each showing its end canvas
// after a delay and filling it with the final score.
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/game_controller.h"
#include "game/flow/waypoint.h"
#include "game/player/player.h"
#include "game/types/saturating.h"

namespace Kelvane {

using namespace Engine;

namespace {

const Name kGameOver("GameOver");
const Name kVictory("Victory");

constexpr std::string_view kAccuracyPath = "Base/Stats/TextAccuracy";
constexpr std::string_view kHealthPath = "Base/Stats/TextHealth";
constexpr std::string_view kCompletionPath = "Base/Stats/TextCompletion";
constexpr std::string_view kScorePath = "Base/Stats/TextScore";
constexpr std::string_view kRankIconPath = "Base/RankIcon";

template <class C>
C* componentAt(const Transform* canvas, std::string_view path) {
    if (!canvas) return nullptr;
    Transform* child = canvas->find(path);
    return child ? child->gameObject().getComponent<C>() : nullptr;
}

// Appends to the authored label; a missing line is skipped on its own.
void appendTo(const Transform* canvas, std::string_view path, const std::string& tail) {
    if (Text* text = componentAt<Text>(canvas, path)) text->setText(text->text() + tail);
}

int percent(float ratio) { return Math::roundToEven(ratio * 100.0f); }

struct Ratios {
    float accuracy = 0;
    float health = 0;
};

Ratios ratiosOf(const KLVPlayer& player) {
    Ratios r;
    r.accuracy = player.hitCount / player.shotCount;
    // No health to lose counts as none left rather than a division by zero.
    r.health = player.healthMax > 0 ? static_cast<float>(player.health) / static_cast<float>(player.healthMax) : 0.0f;
    return r;
}

// How far along its route the current waypoint is: its place among its
// siblings. A route of one waypoint is complete on it; a waypoint outside any
// route parent counts as no progress.
float completionOf(const KLVWaypoint* waypoint) {
    if (!waypoint) return 0;
    const Transform* parent = waypoint->transform().parent();
    if (!parent) return 0;
    const int last = parent->childCount() - 1;
    if (last <= 0) return 1;
    return static_cast<float>(waypoint->transform().siblingIndex()) / static_cast<float>(last);
}

void ensureShotCounted(KLVPlayer& player) {
    if (player.shotCount == 0) player.shotCount = 1;
}

}  // namespace

void KLVGameController::startGameOver(float delay) { startRoutine(kGameOver, GameOver(delay)); }

void KLVGameController::startVictory(float delay) { startRoutine(kVictory, Victory(delay)); }

bool KLVGameController::beginLevelEnd() {
    // The first end wins: a player dying during the victory delay must not
    // fill the end screen a second time and pay every bonus twice.
    if (isGameOver) return false;
    isGameOver = true;
    return true;
}

Routine KLVGameController::GameOver(float delay) {
    if (!beginLevelEnd()) co_return;
    co_await WaitSeconds{delay};
    if (pauseCanvas) pauseCanvas->gameObject().setActive(false);
    if (gameCanvas) gameCanvas->gameObject().setActive(false);
    if (!gameOverCanvas) co_return;
    gameOverCanvas->gameObject().setActive(true);
    FinalScore(gameOverCanvas.get());
}

Routine KLVGameController::Victory(float delay) {
    if (!beginLevelEnd()) co_return;
    co_await WaitSeconds{delay};
    if (pauseCanvas) world().destroy(pauseCanvas->gameObject());
    if (gameCanvas) world().destroy(gameCanvas->gameObject());
    if (!victoryCanvas) co_return;
    victoryCanvas->gameObject().setActive(true);
    FinalScore(victoryCanvas.get());
}

void KLVGameController::FinalScore(Transform* scoreCanvas) {
    KLVPlayer* one = playerObject.get();
    if (!one) return;
    KLVPlayer* two = player2Object.get();
    const Transform* victory = victoryCanvas.get();

    ensureShotCounted(*one);
    if (two) ensureShotCounted(*two);
    const float completion = completionOf(currentWaypoint.get());
    const int completionPercent = percent(completion);
    auto bonusOf = [&](const Ratios& r) {
        float sum = r.accuracy * accuracyBonus;
        sum += healthBonus * r.health;
        sum += completionBonus * completion;
        return Math::roundToEven(sum);
    };
    const Ratios first = ratiosOf(*one);

    if (!two) {
        appendTo(scoreCanvas, kAccuracyPath, " " + std::to_string(percent(first.accuracy)) + "%");
        appendTo(scoreCanvas, kHealthPath, " " + std::to_string(percent(first.health)) + "%");
        appendTo(scoreCanvas, kCompletionPath, " " + std::to_string(completionPercent) + "%");
        one->score = Types::saturatingAdd(one->score, bonusOf(first));
        appendTo(victory, kScorePath, " " + std::to_string(one->score));

        // The last qualifying rank in table order wins.
        Image* icon = componentAt<Image>(victory, kRankIconPath);
        for (index = 0; index < static_cast<int>(gameEndRanks.size()); ++index) {
            const Types::Rank& rank = gameEndRanks[static_cast<std::size_t>(index)];
            if (rank.rankScore <= static_cast<float>(one->score) && icon) icon->setSprite(rank.rankIcon);
        }
        return;
    }

    const Ratios second = ratiosOf(*two);
    auto bothPercent = [](int p1, int p2) {
        return "  P1: " + std::to_string(p1) + "% /   P2: " + std::to_string(p2) + "%";
    };
    appendTo(scoreCanvas, kAccuracyPath, bothPercent(percent(first.accuracy), percent(second.accuracy)));
    appendTo(scoreCanvas, kHealthPath, bothPercent(percent(first.health), percent(second.health)));
    appendTo(scoreCanvas, kCompletionPath, bothPercent(completionPercent, completionPercent));
    one->score = Types::saturatingAdd(one->score, bonusOf(first));
    two->score = Types::saturatingAdd(two->score, bonusOf(second));
    appendTo(victory, kScorePath, "  P1: " + std::to_string(one->score) + " /   P2: " + std::to_string(two->score));
    // Two players get no rank.
    if (victory) {
        if (Transform* icon = victory->find(kRankIconPath)) icon->gameObject().setActive(false);
    }
}

}  // namespace Kelvane
