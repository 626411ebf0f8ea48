// Timed routines: when their steps run, how waits count, and how they stop.
#include <stdexcept>

#include "tests/engine/core/core_fixtures.h"

namespace Kelvane::Engine::Testing {
namespace {

// Notes "<tag>@<frame>" at each step of its routines.
class Runner : public Component {
    KLV_COMPONENT(Runner, Component)
public:
    static inline Trace* trace = nullptr;
    int steps = 0;

    void note(const std::string& tag) {
        ++steps;
        if (trace) trace->push_back(tag + "@" + std::to_string(world().time().frameCount()));
    }
    // The tag is taken by value, as in the other routines here: the coroutine keeps its own copy,
    // while a reference to a temporary string would dangle after the first wait.
    Routine scaled(float seconds, std::string tag) {
        note(tag + ".begin");
        co_await WaitSeconds{seconds};
        note(tag + ".end");
    }
    Routine real(float seconds, std::string tag) {
        note(tag + ".begin");
        co_await WaitRealSeconds{seconds};
        note(tag + ".end");
    }
    // Resumes once more after its last note: with frames = 3 and a start in frame 0 it notes in 0,
    // 1 and 2, and the loop ends in frame 3.
    Routine everyFrame(std::string tag, int frames) {
        for (int i = 0; i < frames; ++i) {
            note(tag);
            co_await NextFrame{};
        }
    }
    Routine frameTime(std::string tag) {
        note(tag + ".begin");
        co_await WaitSeconds{world().time().deltaTime()};
        note(tag + ".end");
    }
    // Expects to be started under the name in tag. Stopping itself does not cut the running step
    // short; it goes on to the co_await and is not resumed.
    Routine stopsItself(std::string tag) {
        note(tag + ".begin");
        stopRoutines(tag);
        co_await NextFrame{};
        note(tag + ".after");
    }
    Routine destroysItsObject(std::string tag) {
        note(tag + ".begin");
        co_await NextFrame{};
        world().destroy(gameObject());
        co_await NextFrame{};
        note(tag + ".after");
    }
    Routine hidesItsObject(std::string tag) {
        note(tag + ".begin");
        gameObject().setActive(false);
        co_await NextFrame{};
        note(tag + ".after");
    }
    // With frames = 0 the throw falls in the first step, inside startRoutine; with 1 it falls in a
    // later resume.
    Routine throwsAfter(int frames, std::string tag) {
        for (int i = 0; i < frames; ++i) co_await NextFrame{};
        note(tag + ".throw");
        throw std::runtime_error("out of ammunition");
    }
    Routine startsAnother(std::string tag) {
        note(tag + ".begin");
        co_await NextFrame{};
        startRoutine("inner", everyFrame("inner", 2));
        note(tag + ".end");
    }
};
KLV_DEFINE_COMPONENT(Runner)

class RoutineTest : public WorldTest {
protected:
    RoutineTest() { Runner::trace = &trace; }
    ~RoutineTest() override { Runner::trace = nullptr; }
    GameObject& object = world.createObject("O");
    Runner& runner = object.addComponent<Runner>();
};

TEST_F(RoutineTest, FirstStepRunsInsideStartAndTheRestAfterTheFrameSteps) {
    record(object, "hook");
    frames.step();
    take();
    // Even a wait of 0 seconds lets go of the current frame: begin in frame 1, end in frame 2,
    // after that frame's update hook.
    runner.startRoutine("R", runner.scaled(0, "R"));
    EXPECT_EQ(take(), (Trace{"R.begin@1"}));
    frames.step();
    EXPECT_EQ(take(), (Trace{"hook.update", "R.end@2"}));
}

struct WaitCase {
    float seconds;
    double frameTime;
    int frames;  // frames after the start until the routine resumes
};
class ScaledWait : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(ScaledWait, ResumesInTheFirstFrameWhoseTimeReachesTheWaitNeverTheSameFrame) {
    frames.setFrameTime(GetParam().frameTime);
    // One frame before the start puts begin in frame 1, which is why the end is expected at frames
    // + 1.
    frames.step();
    runner.startRoutine("W", runner.scaled(GetParam().seconds, "W"));
    take();
    for (int i = 1; i < GetParam().frames; ++i) {
        frames.step();
        ASSERT_TRUE(take().empty()) << "resumed early, " << i << " frames after the start";
    }
    frames.step();
    EXPECT_EQ(take(), (Trace{"W.end@" + std::to_string(GetParam().frames + 1)}));
}
// With frames of 0.03 a wait of 0.1 has reached 0.09 after three and 0.12 after four, hence 4.
// Rounding must not cost a frame: 0.3f lies slightly above 0.3, yet three frames of 0.1 are
// enough. A negative wait behaves like 0.
INSTANTIATE_TEST_SUITE_P(Waits, ScaledWait,
                         ::testing::Values(WaitCase{0, 1.0 / 60, 1}, WaitCase{1.0f / 60, 1.0 / 60, 1},
                                           WaitCase{0.5f, 1.0 / 60, 30}, WaitCase{2.0f, 1.0 / 60, 120},
                                           WaitCase{0.1f, 0.03, 4}, WaitCase{1.0f, 0.25, 4}, WaitCase{0.25f, 0.1, 3},
                                           WaitCase{0.3f, 0.1, 3}, WaitCase{-1.0f, 1.0 / 60, 1}));

TEST_F(RoutineTest, WaitOfTheCurrentFrameTimeResumesInTheNextFrame) {
    for (double dt : {1.0 / 60, 1.0 / 30, 0.0123, 0.1}) {
        frames.setFrameTime(dt);
        record(object).updated = [&](Recorder& r) {
            // Starts the routine from an update hook, before that frame's routines resume, so the
            // wait must not be counted against the frame it began in.
            if (r.updates == 1) runner.startRoutine("F", runner.frameTime("F"));
        };
        frames.run(2);
        Trace t = take();
        auto at = world.time().frameCount();
        EXPECT_EQ(t.back(), "F.end@" + std::to_string(at)) << dt;
        EXPECT_EQ(std::count(t.begin(), t.end(), "F.begin@" + std::to_string(at - 1)), 1) << dt;
        // The next round needs a fresh Recorder whose updates start from zero; the step carries
        // the removal out.
        world.destroy(*object.getComponent<Recorder>());
        frames.step();
    }
}

TEST_F(RoutineTest, RoutineStartedWhileRoutinesResumeWaitsForTheNextFrame) {
    frames.step();
    runner.startRoutine("outer", runner.startsAnother("outer"));
    frames.run(3);
    // The first step of inner runs within outer's resume, so inner@2 comes before outer.end@2; its
    // second waits for frame 3 instead of joining the round in progress.
    EXPECT_EQ(take(), (Trace{"outer.begin@1", "inner@2", "outer.end@2", "inner@3"}));
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    runner.startRoutine("tick", runner.everyFrame("tick", 3));
    frames.run(5);
    EXPECT_EQ(take(), (Trace{"tick@0", "tick@1", "tick@2"}));
    EXPECT_EQ(runner.runningRoutines(), 0);
}

TEST_F(RoutineTest, ScaledWaitsStandStillAtTimeScaleZeroAndRealWaitsDoNot) {
    runner.startRoutine("S", runner.scaled(0.5f, "S"));
    runner.startRoutine("R", runner.real(0.5f, "R"));
    // 600 frames at scale 0 add nothing to the scaled wait, while the real one ends after 30
    // frames of 1/60. At scale 0.5 the half second then takes 60 frames: 59 stay silent and the
    // end falls in frame 600 + 60 = 660.
    world.time().setTimeScale(0);
    frames.run(600);
    EXPECT_EQ(take(), (Trace{"S.begin@0", "R.begin@0", "R.end@30"}));
    world.time().setTimeScale(0.5f);
    frames.run(59);
    EXPECT_TRUE(take().empty());
    frames.step();
    EXPECT_EQ(take(), (Trace{"S.end@660"}));
}

TEST_F(RoutineTest, StopByNameStopsEveryInstanceOfThatNameOnThatComponentOnly) {
    Runner& other = world.createObject("Other").addComponent<Runner>();
    runner.startRoutine("Flash", runner.everyFrame("a.Flash", 100));
    runner.startRoutine("Flash", runner.everyFrame("b.Flash", 100));
    runner.startRoutine("Hide", runner.everyFrame("Hide", 100));
    other.startRoutine("Flash", other.everyFrame("other.Flash", 100));
    EXPECT_EQ(runner.runningRoutines(Name("Flash")), 2);
    runner.stopRoutines("Flash");
    EXPECT_EQ(runner.runningRoutines(Name("Flash")), 0);
    EXPECT_EQ(runner.runningRoutines(), 1);
    take();
    frames.step();
    EXPECT_EQ(take(), (Trace{"Hide@1", "other.Flash@1"}));
    runner.stopAllRoutines();
    EXPECT_EQ(runner.runningRoutines(), 0);
}

// The disabled Runner still ticks in frame 1. Deactivation drops the routine at once, and turning
// the object on again does not bring it back, so frames 2 and 3 are silent.
TEST_F(RoutineTest, DeactivatingOrDestroyingTheObjectStopsItsRoutinesForGoodDisablingDoesNot) {
    runner.startRoutine("tick", runner.everyFrame("tick", 100));
    runner.setEnabled(false);
    frames.step();
    runner.setEnabled(true);
    object.setActive(false);
    EXPECT_EQ(runner.runningRoutines(), 0);
    frames.step();
    object.setActive(true);
    frames.step();
    EXPECT_EQ(take(), (Trace{"tick@0", "tick@1"}));

    runner.startRoutine("again", runner.everyFrame("again", 100));
    // Destruction waits for the end of the next frame, so the routine still gets again@4 before it
    // goes.
    world.destroy(object);
    frames.run(3);
    EXPECT_EQ(take(), (Trace{"again@3", "again@4"}));
}

TEST_F(RoutineTest, ParentDeactivationStopsRoutinesOfChildren) {
    GameObject& child = world.createObject("Child", &object.transform());
    Runner& childRunner = child.addComponent<Runner>();
    childRunner.startRoutine("tick", childRunner.everyFrame("child", 100));
    object.setActive(false);
    object.setActive(true);
    frames.run(2);
    EXPECT_EQ(take(), (Trace{"child@0"}));
}

TEST_F(RoutineTest, RoutineThatStopsItselfEndsAtItsNextWait) {
    runner.startRoutine("self", runner.stopsItself("self"));
    frames.run(3);
    EXPECT_EQ(take(), (Trace{"self.begin@0"}));
    EXPECT_EQ(runner.runningRoutines(), 0);
}

TEST_F(RoutineTest, RoutineThatDestroysItsObjectNeverResumesAfterwards) {
    runner.startRoutine("d", runner.destroysItsObject("d"));
    Ref<GameObject> ref(&object);
    frames.run(5);
    EXPECT_FALSE(ref);
    EXPECT_EQ(take(), (Trace{"d.begin@0"}));
    // The wait still pending must leave the world's list along with the object, not merely stay
    // unresumed.
    EXPECT_EQ(world.routines().size(), 0u);
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsObjectInItsFirstStepIsStopped) {
    runner.startRoutine("h", runner.hidesItsObject("h"));
    // The stop happens while startRoutine is still running the first step, so the routine is
    // already gone when it returns.
    EXPECT_EQ(runner.runningRoutines(), 0);
    object.setActive(true);
    frames.run(3);
    EXPECT_EQ(take(), (Trace{"h.begin@0"}));
}

// Not even the first step runs, and the error names both the routine and the object.
TEST_F(RoutineTest, StartingOnAnInactiveObjectIsAnErrorAndRunsNothing) {
    object.setActive(false);
    runner.startRoutine("Late", runner.scaled(0, "Late"));
    frames.step();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(errors(), 1u);
    EXPECT_TRUE(world.log().contains("\"Late\""));
    EXPECT_TRUE(world.log().contains("\"O\""));
}

TEST_F(RoutineTest, ExceptionEscapingARoutineIsLoggedAndOtherRoutinesGoOn) {
    runner.startRoutine("tick", runner.everyFrame("tick", 4));
    // Throws within startRoutine, which logs the exception and returns normally, so the lines
    // after it still run.
    runner.startRoutine("now", runner.throwsAfter(0, "now"));
    runner.startRoutine("later", runner.throwsAfter(1, "later"));
    frames.run(4);
    EXPECT_EQ(take(), (Trace{"tick@0", "now.throw@0", "tick@1", "later.throw@1", "tick@2", "tick@3"}));
    EXPECT_EQ(errors(), 2u);
    EXPECT_TRUE(world.log().contains("out of ammunition"));
    EXPECT_TRUE(world.log().contains("\"later\""));
    EXPECT_EQ(runner.runningRoutines(), 0);
}

// Covers two ends for suspended routines: ten go with an object destroyed in a frame, and the last
// goes with the World itself. A wait of 100 seconds far outlasts the two steps of 0.1.
TEST(RoutineWorldEnd, WorldEndsCleanlyWithSuspendedRoutines) {
    World world;
    Runner& r = world.createObject("O").addComponent<Runner>();
    for (int i = 0; i < 10; ++i) r.startRoutine("wait", r.scaled(100, "w"));
    world.step(0.1);
    world.destroy(r.gameObject());
    world.step(0.1);
    Runner& s = world.createObject("P").addComponent<Runner>();
    s.startRoutine("wait", s.scaled(100, "w"));
}

// An operation reachable by name may itself be a routine: a message starts it
// under the operation's name.
class Mover : public Component {
    KLV_COMPONENT(Mover, Component)
public:
    // Starts at -1 so that a routine which has not finished cannot be mistaken for one that
    // reached waypoint 0.
    int arrived = -1;
    Routine MoveToWaypoint(int waypoint) {
        co_await WaitSeconds{0.1f};
        arrived = waypoint;
    }
    static void describe(ClassBuilder<Mover>& c) { c.handler<&Mover::MoveToWaypoint>("MoveToWaypoint"); }
};
KLV_DEFINE_COMPONENT(Mover)

TEST_F(WorldTest, MessageToARoutineOperationStartsItUnderItsName) {
    GameObject& controller = world.createObject("Controller");
    Mover& mover = controller.addComponent<Mover>();
    EXPECT_EQ(controller.sendMessage(Name("MoveToWaypoint"), MessageArg::of(4), SendMode::RequireReceiver), 1);
    EXPECT_EQ(mover.runningRoutines(Name("MoveToWaypoint")), 1);
    // Six frames of 1/60 make up the 0.1 second wait; the send above returned 1 although the
    // routine had only begun.
    frames.run(6);
    EXPECT_EQ(mover.arrived, 4);
    EXPECT_EQ(errors(), 0u);
}

}  // namespace
}  // namespace Kelvane::Engine::Testing
