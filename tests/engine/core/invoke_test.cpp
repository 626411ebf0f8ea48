// Operations invoked by name after a delay in scaled time.
#include "tests/engine/core/core_fixtures.h"

namespace Kelvane::Engine::Testing {
namespace {

class Loader : public Component {
    KLV_COMPONENT(Loader, Component)
public:
    static inline Trace* trace = nullptr;
    int loads = 0;
    void ExecuteLoadLevel() {
        ++loads;
        if (trace) trace->push_back("ExecuteLoadLevel@" + std::to_string(world().time().frameCount()));
    }
    // Registered like the other operation but takes an argument, which a call by name alone cannot
    // supply.
    void NeedsAmount(int) {}
    Routine tick() {
        // Never returns by itself. It leaves one entry per pass, which gives the delayed call
        // something to be ordered against.
        for (;;) {
            if (trace) trace->push_back("routine@" + std::to_string(world().time().frameCount()));
            co_await NextFrame{};
        }
    }
    static void describe(ClassBuilder<Loader>& c) {
        c.handler<&Loader::ExecuteLoadLevel>("ExecuteLoadLevel");
        c.handler<&Loader::NeedsAmount>("NeedsAmount");
    }
};
KLV_DEFINE_COMPONENT(Loader)

class Invoke : public WorldTest {
protected:
    // Loader checks the pointer before use, so clearing it in the destructor merely silences the
    // tracing and leaves no pointer to a dead trace.
    Invoke() { Loader::trace = &trace; }
    ~Invoke() override { Loader::trace = nullptr; }
    GameObject& object = world.createObject("Menu");
    Loader& loader = object.addComponent<Loader>();
};

TEST_F(Invoke, RunsOnceAfterTheDelayInScaledTimeAfterTheFrameRoutines) {
    loader.startRoutine("tick", loader.tick());
    loader.invoke("ExecuteLoadLevel", 0.5f);
    take();
    frames.run(29);
    EXPECT_EQ(loader.loads, 0);
    world.time().setTimeScale(0);
    // These frames raise the frame count but add no scaled time, so the delay stands still at 29
    // steps.
    frames.run(60);
    EXPECT_EQ(loader.loads, 0);
    world.time().setTimeScale(1);
    take();
    frames.run(2);
    // The call falls due in frame 29 + 60 + 1 = 90, after that frame's routine entry. Frame 91 has
    // no second call.
    EXPECT_EQ(take(), (Trace{"routine@90", "ExecuteLoadLevel@90", "routine@91"}));
}

TEST_F(Invoke, ZeroDelayWaitsForTheNextFrame) {
    loader.invoke("ExecuteLoadLevel", 0);
    EXPECT_EQ(loader.loads, 0);
    frames.step();
    EXPECT_EQ(loader.loads, 1);
    // Invoked from inside a frame, it still waits for the next one.
    record(object).updated = [&](Recorder& r) {
        // This runs during the second step, so the call is made in the third and loads goes 1, 1,
        // 2. The guard keeps later updates from asking again.
        if (r.updates == 1) loader.invoke("ExecuteLoadLevel", 0);
    };
    frames.step();
    EXPECT_EQ(loader.loads, 1);
    frames.step();
    EXPECT_EQ(loader.loads, 2);
}

TEST_F(Invoke, CancelledOrDestroyedTargetsAreNotCalled) {
    loader.invoke("ExecuteLoadLevel", 0.1f);
    loader.cancelInvokes();
    Loader& other = world.createObject("Other").addComponent<Loader>();
    other.invoke("ExecuteLoadLevel", 0.1f);
    world.destroy(other.gameObject());
    // Far longer than the 0.1 s delay, so a call that had survived would show up.
    frames.run(20);
    EXPECT_EQ(loader.loads, 0);
    EXPECT_TRUE(take().empty());
}

TEST_F(Invoke, InactiveTargetIsStillCalled) {
    loader.invoke("ExecuteLoadLevel", 0.1f);
    object.setActive(false);
    // One frame more than the six that 0.1 s takes at a sixtieth of a second each, so rounding
    // cannot decide the result.
    frames.run(7);
    EXPECT_EQ(loader.loads, 1);
}

TEST_F(Invoke, UnknownOperationOrOneThatNeedsAnArgumentIsAnError) {
    loader.invoke("ExecuteLoadURL", 0);
    loader.invoke("NeedsAmount", 0);
    frames.step();
    // One error for each call. The log names the operation and the object, so the message can be
    // traced to its source.
    EXPECT_EQ(errors(), 2u);
    EXPECT_TRUE(world.log().contains("\"ExecuteLoadURL\""));
    EXPECT_TRUE(world.log().contains("\"NeedsAmount\""));
    EXPECT_TRUE(world.log().contains("\"Menu\""));
}

}  // namespace
}  // namespace Kelvane::Engine::Testing
