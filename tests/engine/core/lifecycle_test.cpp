// The order of the lifecycle hooks, including hooks that change the objects
// the engine is walking through.
#include "tests/engine/core/core_fixtures.h"

namespace Kelvane::Engine::Testing {
namespace {

using Lifecycle = WorldTest;

class Gizmo : public Component {
    KLV_COMPONENT(Gizmo, Component)
public:
    int changed = 0;
    // Counts calls, so a test can show that frames alone do not cause any.
    void onSettingChanged() override { ++changed; }
    void onDebugDraw(DebugDraw& draw) override { draw.ball(transform().position(), 2, Color{}); }
};
KLV_DEFINE_COMPONENT(Gizmo)

TEST_F(Lifecycle, NewTreeRunsCreatedActivatedPerComponentParentsFirstThenStartThenUpdate) {
    // Built outside the scene, so no hook runs until the whole tree is added at once.
    GameObject& root = world.createDetached("Root");
    record(root, "R1");
    record(root, "R2");
    recordedDetached("Child", &root.transform());
    world.addToScene(root);
    // Each component gets created and activated as a pair before the next one is touched; R2 is
    // not yet created when R1 is activated.
    EXPECT_EQ(take(),
              (Trace{"R1.created", "R1.activated", "R2.created", "R2.activated", "Child.created", "Child.activated"}));
    frames.step();
    // All start hooks run before the first update of any component, and the next frame shows they
    // are not repeated.
    EXPECT_EQ(take(), (Trace{"R1.start", "R2.start", "Child.start", "R1.update", "R2.update", "Child.update"}));
    frames.step();
    EXPECT_EQ(take(), (Trace{"R1.update", "R2.update", "Child.update"}));
}

TEST_F(Lifecycle, ObjectDeactivatedInItsOwnCreatedHookStaysQuietUntilActivatedThenStartsOnce) {
    GameObject& hidden = world.createDetached("Hidden");
    // The hook switches the object off before its own activated is due, so that hook is held back
    // and the walk does not go on to Second.
    record(hidden).created = [](Recorder& r) { r.gameObject().setActive(false); };
    record(hidden, "Second");
    world.addToScene(hidden);
    // The second component is created only when the object first becomes active.
    EXPECT_EQ(take(), (Trace{"Hidden.created"}));
    EXPECT_FALSE(hidden.activeInHierarchy());

    frames.run(100);
    EXPECT_TRUE(take().empty());

    hidden.setActive(true);
    // Hidden picks up where it stopped, without a second created, while Second gets its created
    // now.
    EXPECT_EQ(take(), (Trace{"Hidden.activated", "Second.created", "Second.activated"}));
    frames.step();
    EXPECT_EQ(take(), (Trace{"Hidden.start", "Second.start", "Hidden.update", "Second.update"}));

    hidden.setActive(false);
    hidden.setActive(true);
    frames.step();
    // Going off and on again repeats deactivated and activated, but neither created nor start.
    EXPECT_EQ(take(), (Trace{"Hidden.deactivated", "Second.deactivated", "Hidden.activated", "Second.activated",
                             "Hidden.update", "Second.update"}));
}

TEST_F(Lifecycle, ObjectFirstActivatedMuchLaterIsCreatedThenAndStartsBeforeItsFirstFrame) {
    GameObject& late = recordedDetached("Late");
    late.setActive(false);
    world.addToScene(late);
    frames.run(300);
    EXPECT_TRUE(take().empty());

    late.setActive(true);
    EXPECT_EQ(take(), (Trace{"Late.created", "Late.activated"}));
    frames.run(3);
    EXPECT_EQ(take(), (Trace{"Late.start", "Late.update", "Late.update", "Late.update"}));
}

TEST_F(Lifecycle, ComponentDeactivatedBeforeItsFirstFrameStartsWhenActiveAgain) {
    GameObject& o = recordedDetached("O");
    world.addToScene(o);
    // No frame has run yet, so start is still owed. It must survive this pause and come in the
    // first frame in which the component is active.
    o.setActive(false);
    frames.step();
    o.setActive(true);
    frames.step();
    EXPECT_EQ(take(), (Trace{"O.created", "O.activated", "O.deactivated", "O.activated", "O.start", "O.update"}));
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButNotActivatedUntilEnabled) {
    GameObject& o = world.createDetached("O");
    // Disabled before it enters the scene. The object is active, so created still runs; activated
    // and start wait for the component itself.
    record(o).setEnabled(false);
    world.addToScene(o);
    frames.step();
    EXPECT_EQ(take(), (Trace{"O.created"}));
    o.getComponent<Recorder>()->setEnabled(true);
    frames.step();
    EXPECT_EQ(take(), (Trace{"O.activated", "O.start", "O.update"}));
}

TEST_F(Lifecycle, DeactivatingAParentDeactivatesChildrenAndReactivatingRestoresThem) {
    GameObject& parent = recordedDetached("P");
    GameObject& child = recordedDetached("C", &parent.transform());
    GameObject& off = recordedDetached("Off", &parent.transform());
    // Off is inactive by its own flag, so it has no entry in the trace and reactivating the parent
    // must not wake it.
    off.setActive(false);
    world.addToScene(parent);
    take();
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.setActive(true);
    EXPECT_EQ(take(), (Trace{"P.deactivated", "C.deactivated", "P.activated", "C.activated"}));
    EXPECT_FALSE(off.activeInHierarchy());
}

TEST_F(Lifecycle, ComponentAddedToALiveObjectComesToLifeAtOnce) {
    GameObject& o = world.createObject("O");
    record(o);
    EXPECT_EQ(take(), (Trace{"O.created", "O.activated"}));
    GameObject& inactive = world.createObject("I");
    // Comes before the Recorder is added; otherwise its created and activated would run at once,
    // as they did for O.
    inactive.setActive(false);
    record(inactive);
    EXPECT_TRUE(take().empty());
}

// Hooks that change other objects while the engine walks its lists.
TEST_F(Lifecycle, ObjectActivatedByAStartHookStartsAndUpdatesInThatSameFrame) {
    GameObject& b = recordedDetached("B");
    b.setActive(false);
    // B joins the scene before A. That puts B.update ahead of A.update below, although A's start
    // hook is what woke B.
    world.addToScene(b);
    GameObject& a = world.createObject("A");
    record(a).started = [&](Recorder&) { b.setActive(true); };
    take();
    frames.step();
    EXPECT_EQ(take(), (Trace{"A.start", "B.created", "B.activated", "B.start", "B.update", "A.update"}));
}

TEST_F(Lifecycle, ChangesMadeByAnUpdateHookTakeEffectInTheOrderDocumented) {
    GameObject& a = world.createObject("A");
    GameObject& laterOff = world.createObject("Off");
    GameObject& laterDoomed = world.createObject("Doomed");
    GameObject& waiting = recordedDetached("Waiting");
    waiting.setActive(false);
    world.addToScene(waiting);
    record(a).updated = [&](Recorder& r) {
        // The first frame passes without changes, so all start entries are gone before the traced
        // frame.
        if (r.updates != 2) return;
        laterOff.setActive(false);          // no update for it this frame
        world.destroy(laterDoomed);         // still updates: destruction is at the end of the frame
        waiting.setActive(true);            // starts and updates next frame
        record(world.createObject("New"));  // likewise
    };
    // Added after A's Recorder, so both updates come after A's and can still be affected by what
    // A's hook does.
    record(laterOff);
    record(laterDoomed);
    frames.step();
    take();
    frames.step();
    // Activation and creation hooks run right inside A's update, while Doomed still updates and
    // goes at the end of the frame. Off gets no update, and neither Waiting nor New does.
    EXPECT_EQ(take(), (Trace{"A.update", "Off.deactivated", "Waiting.created", "Waiting.activated", "New.created",
                             "New.activated", "Doomed.update", "Doomed.deactivated", "Doomed.destroyed"}));
    frames.step();
    // Every-frame hooks run in the order the components joined the scene.
    EXPECT_EQ(take(), (Trace{"Waiting.start", "New.start", "Waiting.update", "A.update", "New.update"}));
}

TEST_F(Lifecycle, ComponentThatDeactivatesItsOwnObjectInActivatedStopsTheRest) {
    GameObject& o = world.createDetached("O");
    // Deactivating from inside activated calls deactivated at once and ends the walk, so neither
    // Second nor the child is ever created, and the frame that follows adds nothing.
    record(o, "First").activated = [](Recorder& r) { r.gameObject().setActive(false); };
    record(o, "Second");
    GameObject& child = recordedDetached("Child", &o.transform());
    world.addToScene(o);
    frames.step();
    EXPECT_EQ(take(), (Trace{"First.created", "First.activated", "First.deactivated"}));
    EXPECT_FALSE(child.activeInHierarchy());
}

TEST_F(Lifecycle, SceneEditorHooksAreQuietInPlayAndDrawOnlyWhenAViewerAsks) {
    GameObject& o = world.createObject("O");
    o.transform().setPosition({1, 2, 3});
    auto& gizmo = o.addComponent<Gizmo>();
    frames.run(3);
    EXPECT_EQ(gizmo.changed, 0);

    DebugDrawCollector draw;
    world.drawDebug(draw);
    // Stops the test if nothing was drawn, because the next line reads the first ball.
    ASSERT_EQ(draw.balls.size(), 1u);
    EXPECT_EQ(draw.balls[0].centre, Vec3(1, 2, 3));
    world.notifySettingChanged();
    EXPECT_EQ(gizmo.changed, 1);
    // An inactive object is left out of debug drawing, even when a viewer asks for it.
    o.setActive(false);
    draw.clear();
    world.drawDebug(draw);
    EXPECT_TRUE(draw.balls.empty());
}

TEST(LifecycleWorldEnd, WorldDestructorRunsDeactivatedAndDestroyedEvenWhenHooksCreateAndDestroy) {
    Trace trace;
    {
        // The inner scope ends the world while the trace outside it is still alive, since the
        // closing hooks write to it.
        World world;
        GameObject& a = world.createObject("A");
        auto& r = a.addComponent<Recorder>();
        r.trace = &trace;
        // Adds fifty objects and asks for its own destruction while the world is shutting down.
        // The destructor must still finish, with each of A's closing hooks run once.
        r.destroyed = [](Recorder& self) {
            World& w = self.world();
            for (int i = 0; i < 50; ++i) w.createObject("Spawn" + std::to_string(i));
            w.destroy(self.gameObject());
        };
        // Never enters the scene, so its Recorder is owed no hooks and leaves no entries.
        GameObject& never = world.createDetached("Template");
        never.addComponent<Recorder>().trace = &trace;
        world.step(0.02);
        // Everything up to here is dropped, so what remains in the trace was written by the
        // destructor.
        trace.clear();
    }
    EXPECT_EQ(trace, (Trace{"A.deactivated", "A.destroyed"}));
}

}  // namespace
}  // namespace Kelvane::Engine::Testing
