// Enemy movement: walking a path of points with pauses, flying to random
// points of a box, the end of a move within half a unit, stopping and
// starting again across deactivation, and the editor's debug drawing.
#include <gtest/gtest.h>

#include "engine/core/debug_draw.h"
#include "game/targets/enemy_path.h"
#include "game/targets/flier.h"
#include "tests/game/fixture/game_world.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::GameWorld;

// A world with one walker and its points. The points are objects of that same world, so path,
// points and game live and die together.
struct Walker {
    GameWorld game;
    KLVEnemyPath* path = nullptr;
    std::vector<Transform*> points;

    explicit Walker(const std::vector<Vec3>& at, Vec3 start = {0, 0, 0}) {
        GameObject& o = game.object("Walker");
        o.transform().setPosition(start);
        path = &o.addComponent<KLVEnemyPath>();
        // Equal ends turn the random pause into a fixed half second, which the timings in the
        // tests below count on.
        path->moveDelayRange = {0.5f, 0.5f};
        for (std::size_t i = 0; i < at.size(); ++i) {
            Transform& p = game.object("Point" + std::to_string(i)).transform();
            p.setPosition(at[i]);
            points.push_back(&p);
            path->pathPoints.emplace_back(&p);
        }
    }
    // The points of the walks begun, in order.
    std::vector<int> walks(int count) {
        std::vector<int> order;
        // Starting from the present state keeps a walk that is already under way out of the list.
        bool moving = path->isMoving;
        // The frame limit lets a walker that never moves give a short list and a failed comparison
        // instead of an endless loop.
        for (int frame = 0; frame < 10000 && static_cast<int>(order.size()) < count; ++frame) {
            game.step();
            // A walk counts on the frame where isMoving turns from false to true. This relies on
            // the pause between walks, which leaves frames with isMoving false.
            if (path->isMoving && !moving) order.push_back(path->currentPathPoint);
            moving = path->isMoving;
        }
        return order;
    }
};

TEST(EnemyPath, APathOfThreePointsIsWalkedFromTheSecondRoundAndRoundStartingOnTheFirstFrame) {
    // The walker stands on point 0 already, and its first walk goes to point 1, straight along +x.
    Walker w({{0, 0, 5}, {5, 0, 5}, {5, 0, 0}}, {0, 0, 5});
    w.game.start();
    w.game.step();
    EXPECT_TRUE(w.path->isMoving) << "the first walk starts without a pause";
    EXPECT_EQ(w.path->currentPathPoint, 1);
    EXPECT_NEAR(glm::dot(w.path->transform().forward(), Vec3{1, 0, 0}), 1, 1e-4f) << "faces the point";
    // The walk to point 1 is still running when the counting starts, so the first one counted goes
    // to point 2, and the next wraps round to 0.
    EXPECT_EQ(w.walks(4), (std::vector<int>{2, 0, 1, 2}));
}

TEST(EnemyPath, AWalkEndsWithinHalfAUnitAndATargetAlreadyThatCloseEndsAtOnce) {
    struct Case {
        Vec3 point;
        bool walks;
    };
    // At 0.4 the walker is inside the half unit from the start. From 3 units at speed 4 it has 2.5
    // units to cover, about 0.63 s.
    for (const Case c : {Case{{0, 0, 0.4f}, false}, Case{{0, 0, 3}, true}}) {
        Walker w({c.point});
        w.path->moveSpeed = 4;
        w.game.start();
        w.game.step();
        EXPECT_EQ(w.path->isMoving, c.walks) << "a single point is walked to again and again";
        // One second falls after the long walk's end at about 0.63 s and before its half-second
        // pause runs out at about 1.13 s, so the walker is at rest when checked.
        w.game.stepSeconds(1);
        EXPECT_FALSE(w.path->isMoving);
        const float left = Math::distance(w.path->transform().position(), c.point);
        EXPECT_LE(left, 0.5f);
        if (c.walks) {
            // The margin of a tenth of a unit allows for the last frame's step, which may carry
            // the walker past the half-unit mark.
            EXPECT_GT(left, 0.4f) << "stops on reaching half a unit, not on the point";
        }
    }
}

TEST(EnemyPath, StoppedMidWalkByDeactivationItWalksAgainWhenActivated) {
    // Points this far apart keep the first walk running when the object is switched off after five
    // frames.
    Walker w({{0, 0, 50}, {0, 0, -50}});
    w.game.start();
    w.game.step(5);
    ASSERT_TRUE(w.path->isMoving);
    GameObject& o = w.path->gameObject();
    o.setActive(false);
    EXPECT_FALSE(w.path->isMoving);
    const Vec3 stoppedAt = w.path->transform().position();
    o.setActive(true);
    // Long enough for a half-second pause to pass first and still leave a second of walking.
    w.game.stepSeconds(1.5);
    EXPECT_GT(Math::distance(w.path->transform().position(), stoppedAt), 1);
}

TEST(Flier, FirstFliesToTheBoxCentreThenToRandomPointsInsideTheBox) {
    GameWorld game;
    GameObject& o = game.object("Flier");
    o.transform().setPosition({10, 0, 10});
    KLVFlier& flier = o.addComponent<KLVFlier>();
    flier.flyingAreaCenter = {0, 2, 0};
    flier.flyingAreaSize = {4, 2, 4};
    flier.moveDelayRange = {0.1f, 0.1f};
    game.start();
    game.step();
    // The centre is set as an offset from the flier and becomes a world position at the start:
    // (10, 0, 10) plus (0, 2, 0).
    EXPECT_EQ(flier.flyingAreaCenter, Vec3(10, 2, 10));
    EXPECT_TRUE(flier.isMoving);
    ASSERT_TRUE(game.stepUntil([&] { return !flier.isMoving; }));
    EXPECT_LE(Math::distance(o.transform().position(), {10, 2, 10}), 0.5f);

    // The bounds start inside out, so the first landing replaces both.
    Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    bool moving = false;
    int flights = 0;
    for (int frame = 0; frame < 6000 && flights < 40; ++frame) {
        game.step();
        // A flight is counted where isMoving drops to false, and the place is taken in that same
        // frame.
        if (moving && !flier.isMoving) {
            ++flights;
            low = glm::min(low, o.transform().position());
            high = glm::max(high, o.transform().position());
        }
        moving = flier.isMoving;
    }
    ASSERT_EQ(flights, 40);
    for (int i = 0; i < 3; ++i) {
        const float centre = Vec3{10, 2, 10}[i], half = Vec3{2, 1, 2}[i];
        // A flight ends up to half a unit short of its target, so landings may lie that far
        // outside the box: from 7.5 to 12.5 in x.
        EXPECT_GE(low[i], centre - half - 0.5f);
        EXPECT_LE(high[i], centre + half + 0.5f);
        // The half size is used as the least spread: over 2 units in x, where the box is 4 wide.
        EXPECT_GT(high[i] - low[i], half) << "the targets spread over the box";
    }
}

TEST(Flier, StoppedMidFlightByDeactivationItFliesAgainWhenActivated) {
    GameWorld game;
    GameObject& o = game.object("Flier");
    KLVFlier& flier = o.addComponent<KLVFlier>();
    flier.flyingAreaCenter = {0, 0, 40};
    // Forty units at half a unit per second take over a minute, so the flier is surely in
    // mid-flight after three frames.
    flier.moveSpeed = 0.5f;
    game.start();
    game.step(3);
    ASSERT_TRUE(flier.isMoving);
    o.setActive(false);
    o.setActive(true);
    EXPECT_FALSE(flier.isMoving);
    EXPECT_TRUE(game.stepUntil([&] { return flier.isMoving; }, 300));
}

TEST(EnemyMovementDrawing, PathLinesCloseTheLoopOnlyWhenAskedAndTheFlierShowsItsBox) {
    for (const bool loop : {true, false}) {
        Walker w({{0, 0, 5}, {5, 0, 5}, {5, 0, 0}}, {1, 0, 0});
        w.path->loopPath = loop;
        w.game.start();
        DebugDrawCollector draw;
        w.path->onDebugDraw(draw);
        // Three points give two lines between them and one from the walker to the first point;
        // closing the loop adds a fourth.
        ASSERT_EQ(draw.lines.size(), loop ? 4u : 3u);
        EXPECT_EQ(draw.lines.back().from, Vec3(1, 0, 0));
        EXPECT_EQ(draw.lines.back().to, Vec3(0, 0, 5));
        // White and magenta differ only in green, so that one channel tells the two kinds of line
        // apart.
        EXPECT_EQ(draw.lines.back().color.g, 1) << "white to the first point";
        EXPECT_EQ(draw.lines.front().color.g, 0) << "magenta between points";
    }

    GameWorld game;
    GameObject& o = game.object("Flier");
    o.transform().setPosition({1, 2, 3});
    KLVFlier& flier = o.addComponent<KLVFlier>();
    flier.flyingAreaCenter = {0, 1, 0};
    DebugDrawCollector editor;
    flier.onDebugDraw(editor);
    ASSERT_EQ(editor.boxes.size(), 1u);
    EXPECT_EQ(editor.boxes[0].centre, Vec3(1, 3, 3)) << "in the editor: position plus offset";
    EXPECT_EQ(editor.boxes[0].size, Vec3(2, 2, 2));
    game.start();
    // The flier has had time to leave its starting place, so a box still drawn from position plus
    // offset would no longer match.
    game.step(200);
    DebugDrawCollector playing;
    flier.onDebugDraw(playing);
    EXPECT_EQ(playing.boxes[0].centre, Vec3(1, 3, 3)) << "in play: the centre taken at the start";
    ASSERT_EQ(playing.lines.size(), 1u);
    EXPECT_EQ(playing.lines[0].to, Vec3(1, 3, 3));
}

}  // namespace
}  // namespace Kelvane
