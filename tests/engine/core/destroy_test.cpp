// References that read empty once their target is destroyed, destruction at
// the end of the frame and after a delay, and destruction started from inside
// the hooks the engine is running.
#include "tests/engine/core/core_fixtures.h"

namespace Kelvane::Engine::Testing {
namespace {

using Destroy = WorldTest;

// One call to destroy on the root is enough: the child, its Recorder and its Transform go with it,
// and a reference to each of them must read empty afterwards.
TEST_F(Destroy, ReferencesEmptyAtTheEndOfTheFrameForTheObjectItsChildrenAndTheirComponents) {
    GameObject& root = world.createObject("Root");
    GameObject& child = world.createObject("Child", &root.transform());
    Ref<GameObject> rootRef(&root);
    Ref<GameObject> childRef(&child);
    Ref<Recorder> recorderRef(&record(child));
    Ref<Transform> placementRef(&child.transform());
    // Points at the same Recorder through its base class, so emptiness must not depend on the type
    // the reference was declared with.
    Ref<Component> asBase = recorderRef;

    world.destroy(root);
    EXPECT_TRUE(rootRef && recorderRef);  // still there until the frame ends
    EXPECT_TRUE(root.destroyPending());
    frames.step();
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_FALSE(placementRef);
    EXPECT_FALSE(asBase);
    EXPECT_EQ(recorderRef.get(), nullptr);
    EXPECT_TRUE(recorderRef == nullptr);
    EXPECT_EQ(world.objectCount(), 0u);
}

// A reference first taken to an object whose tree has already gone through
// its destruction in this pass reads empty; one taken inside its own hooks
// reads it until the frame ends.
TEST_F(Destroy, ReferencesFirstTakenDuringDestructionReadEmptyOnceTheirTargetIsDestroyed) {
    GameObject& first = world.createObject("First");
    GameObject& firstChild = world.createObject("FirstChild", &first.transform());
    // Plain references keep the addresses at hand, so Second's hook can aim new references at
    // targets that have already been through their destruction.
    Recorder& childRecorder = record(firstChild);
    Ref<GameObject> toItself;
    bool itselfDuringHook = false;
    record(first).destroyed = [&](Recorder& r) {
        toItself.reset(&r.gameObject());
        itselfDuringHook = static_cast<bool>(toItself);
    };
    Ref<GameObject> toChild;
    Ref<Recorder> toChildRecorder;
    // Starts true, the opposite of the expected result, so the check also fails if Second's hook
    // never runs.
    bool childSeenLater = true;
    record(world.createObject("Second")).destroyed = [&](Recorder&) {
        toChild.reset(&firstChild);
        toChildRecorder.reset(&childRecorder);
        childSeenLater = toChild || toChildRecorder;
    };
    // The order of these two requests matters: First's tree must be through its destruction before
    // Second's hook takes its references.
    world.destroy(first);
    world.destroy(*world.find("Second"));
    frames.step();
    EXPECT_TRUE(itselfDuringHook);
    EXPECT_FALSE(childSeenLater);
    EXPECT_FALSE(toItself);
    EXPECT_FALSE(toChild);
    EXPECT_FALSE(toChildRecorder);
    EXPECT_EQ(world.objectCount(), 0u);
}

// 29 frames fall just short of 0.5 s and the 30th reaches it, which fits steps of about a sixtieth
// of a second. The 100 frames at time scale 0 add nothing to the wait, so the single step after
// them is that 30th one.
TEST_F(Destroy, DelayedDestructionCountsScaledSeconds) {
    GameObject& o = world.createObject("O");
    Ref<GameObject> ref(&o);
    world.destroy(o, 0.5f);
    frames.run(29);
    EXPECT_TRUE(ref);
    world.time().setTimeScale(0);
    frames.run(100);
    EXPECT_TRUE(ref);
    world.time().setTimeScale(1);
    frames.step();
    EXPECT_FALSE(ref);
}

TEST_F(Destroy, ParentAndChildDestroyedInTheSameFrameRunTheirHooksOnceInEitherOrder) {
    for (bool childFirst : {false, true}) {
        GameObject& parent = world.createObject("P");
        record(parent);
        GameObject& child = world.createObject("C", &parent.transform());
        record(child);
        // Drops the entries from setting the pair up, so the counts below cover the destruction
        // frame alone.
        take();
        if (childFirst) world.destroy(child);
        world.destroy(parent);
        if (!childFirst) world.destroy(child);
        frames.step();
        Trace t = take();
        // The streamed flag tells which of the two orders failed. In both, the child is asked for
        // twice, by its own request and through its parent, yet its hooks run once.
        EXPECT_EQ(std::count(t.begin(), t.end(), "P.destroyed"), 1) << childFirst;
        EXPECT_EQ(std::count(t.begin(), t.end(), "C.destroyed"), 1) << childFirst;
        EXPECT_EQ(std::count(t.begin(), t.end(), "C.deactivated"), 1) << childFirst;
        EXPECT_EQ(world.objectCount(), 0u);
    }
}

TEST_F(Destroy, TreeRunsDeactivatedForAllThenDestroyedForAllParentsFirst) {
    GameObject& parent = world.createObject("P");
    record(parent);
    record(world.createObject("C", &parent.transform()));
    // A full frame gets the start hooks out of the way, so the trace below holds one ordinary
    // update round followed by the destruction.
    frames.step();
    take();
    world.destroy(parent);
    frames.step();
    // Both objects still update, because destroy waits for the end of the frame. The tree is then
    // walked twice, parent before child each time: once for deactivated and once for destroyed.
    EXPECT_EQ(take(), (Trace{"P.update", "C.update", "P.deactivated", "C.deactivated", "P.destroyed", "C.destroyed"}));
}

TEST_F(Destroy, ObjectThatNeverCameToLifeIsDestroyedWithoutHooks) {
    GameObject& hidden = world.createObject("Hidden");
    // Must come before the Recorder is added, since a component added to an active object in the
    // scene is created at once and would then be owed its closing hooks.
    hidden.setActive(false);
    record(hidden);
    world.destroy(hidden);
    frames.step();
    EXPECT_TRUE(take().empty());
}

TEST_F(Destroy, DestroyingInsideOnDestroyedTakesEffectInTheSameFrame) {
    GameObject& second = world.createObject("Second");
    record(second);
    GameObject& first = world.createObject("First");
    Ref<GameObject> secondRef(&second);
    record(first).destroyed = [&](Recorder& r) {
        // Second has no request pending when the frame begins; this one arrives while destruction
        // is already under way and must still be honoured before the frame ends.
        r.world().destroy(second);
        r.world().destroy(r.gameObject());  // already going: ignored
    };
    world.destroy(first);
    frames.step();
    EXPECT_FALSE(secondRef);
    Trace t = take();
    EXPECT_EQ(std::count(t.begin(), t.end(), "First.destroyed"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "Second.destroyed"), 1);
}

TEST_F(Destroy, ObjectsMadeOrMovedIntoADyingTreeByItsHooksGoWithIt) {
    GameObject& parent = world.createObject("P");
    GameObject& outsider = world.createObject("Outsider");
    record(outsider);
    Ref<GameObject> made, moved(&outsider);
    // The hook grows the dying tree in three ways: a new child with a component, an existing root
    // moved under it, and a new component on the dying object itself. All must go in the same
    // frame, leaving an object count of 0.
    record(parent).destroyed = [&](Recorder& r) {
        GameObject& late = r.world().createObject("Late", &r.transform());
        late.addComponent<Recorder>();
        made.reset(&late);
        outsider.transform().setParent(&r.transform());
        r.gameObject().addComponent<Recorder>().label = "Added";
    };
    world.destroy(parent);
    frames.step();
    EXPECT_FALSE(made);
    EXPECT_FALSE(moved);
    EXPECT_EQ(world.objectCount(), 0u);
    frames.run(2);  // nothing left behind that the frame still walks
}

TEST_F(Destroy, ComponentAloneIsDestroyedAtTheEndOfTheFrameAndItsObjectStays) {
    GameObject& o = world.createObject("O");
    Recorder& r = record(o);
    Ref<Recorder> ref(&r);
    take();
    world.destroy(r);
    // A component waiting for destruction is still found by look-ups until the frame ends.
    EXPECT_EQ(o.getComponent<Recorder>(), &r);
    frames.step();
    // The component had not started yet, so its last frame still gives it start and update before
    // the closing hooks.
    EXPECT_EQ(take(), (Trace{"O.start", "O.update", "O.deactivated", "O.destroyed"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    EXPECT_TRUE(o.activeInHierarchy());
}

TEST_F(Destroy, ComponentAndItsObjectDestroyedTogetherRunTheHooksOnce) {
    GameObject& o = world.createObject("O");
    Recorder& r = record(o);
    take();
    world.destroy(r);
    world.destroy(o);
    frames.step();
    // The same trace as for the component alone: the request for its object adds no second round
    // of hooks.
    EXPECT_EQ(take(), (Trace{"O.start", "O.update", "O.deactivated", "O.destroyed"}));
}

TEST_F(Destroy, ComponentDestroyedInsideAnotherComponentsOnDestroyedIsNotDestroyedTwice) {
    GameObject& o = world.createObject("O");
    Recorder& first = record(o, "First");
    Recorder& second = record(o, "Second");
    // Second is already due to go with its object when First's hook asks for it again, so two
    // paths lead to the same component and one of them must give way.
    first.destroyed = [&](Recorder&) { world.destroy(second); };
    world.destroy(o);
    frames.step();
    Trace t = take();
    EXPECT_EQ(std::count(t.begin(), t.end(), "Second.destroyed"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "Second.deactivated"), 1);
}

TEST_F(Destroy, UnloadingFromInsideAFrameHookIsSafeForTheRestOfThatFrame) {
    // This loader empties the world and puts a single object in it, and it runs in the middle of
    // the update walk because Trigger calls it from its updated hook.
    world.setSceneLoader([](World& w, const std::string&) {
        w.unloadScene();
        w.createObject("Fresh");
        return true;
    });
    // These join before Trigger, so the walk has already passed twenty components when the scene
    // under it is unloaded.
    for (int i = 0; i < 20; ++i) record(world.createObject("Old" + std::to_string(i)));
    Recorder& trigger = record(world.createObject("Trigger"));
    trigger.updated = [](Recorder& r) {
        if (r.updates == 1) r.world().loadSceneNow("Next");
    };
    // Joins after Trigger, so its update would come after the unload. It must get destroyed once
    // and no update at all.
    GameObject& later = world.createObject("Later");
    record(later);
    frames.run(2);
    // Stops the test here on a mismatch, because the next line indexes the first root.
    ASSERT_EQ(world.rootObjects().size(), 1u);
    EXPECT_EQ(world.rootObjects()[0]->name(), "Fresh");
    Trace t = take();
    EXPECT_EQ(std::count(t.begin(), t.end(), "Later.update"), 0);
    EXPECT_EQ(std::count(t.begin(), t.end(), "Later.destroyed"), 1);
}

}  // namespace
}  // namespace Kelvane::Engine::Testing
