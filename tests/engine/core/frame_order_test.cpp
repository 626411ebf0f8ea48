// One frame in the documented order, with the platform systems taking part,
// and the small services of the world.
#include "tests/engine/core/core_fixtures.h"

namespace Kelvane::Engine::Testing {
namespace {

// Writes a line for each phase into the same trace the components use, so the order between system
// phases and component hooks can be compared in one list.
class PhaseRecorder : public WorldSystem {
public:
    explicit PhaseRecorder(Trace& t) : trace(t) {}
    // Held by reference, so the trace must outlive the recorder.
    Trace& trace;
    // Optional: while it is empty the physics phase just leaves its line. A test fills it in to
    // change the world in the middle of a frame.
    std::function<void(World&)> onPhysics;
    void beginFrame(World&) override { trace.push_back("system.begin"); }
    void physicsStep(World& w) override {
        trace.push_back("system.physics");
        if (onPhysics) onPhysics(w);
    }
    void afterUpdate(World&) override { trace.push_back("system.after"); }
    void endFrame(World&) override { trace.push_back("system.end"); }
};

class Timed : public Component {
    KLV_COMPONENT(Timed, Component)
public:
    // Shared by all instances and used without a null check, so it must be set before a routine
    // resumes or Delayed is called. The FrameOrder fixture sets it and clears it again.
    static inline Trace* trace = nullptr;
    Routine wait() {
        // The entry is written after this wait, so it marks the point in the frame where routines
        // are resumed.
        co_await NextFrame{};
        trace->push_back("routine");
    }
    void Delayed() { trace->push_back("invoke"); }
    // The name given here is the one that invoke("Delayed", ...) looks up.
    static void describe(ClassBuilder<Timed>& c) { c.handler<&Timed::Delayed>("Delayed"); }
};
KLV_DEFINE_COMPONENT(Timed)

class FrameOrder : public WorldTest {
protected:
    FrameOrder() { Timed::trace = &trace; }
    ~FrameOrder() override { Timed::trace = nullptr; }
    // The trace belongs to the base fixture, which is built before this member, so binding to it
    // here is valid.
    PhaseRecorder system{trace};
};

TEST_F(FrameOrder, PhasesRunInTheDocumentedOrder) {
    world.addSystem(system);
    GameObject& old = world.createObject("Old");
    record(old);
    Timed& timed = old.addComponent<Timed>();
    GameObject& doomed = world.createObject("Doomed");
    record(doomed);
    // The loader notes the name and leaves the world as it is, so Old and New outlive the load.
    world.setSceneLoader([this](World&, const std::string& name) {
        trace.push_back("load " + name);
        return true;
    });
    // Lets Old and Doomed start now. In the traced frame a start entry then appears for New and
    // FromPhysics alone.
    frames.step();
    take();

    timed.startRoutine("wait", timed.wait());
    timed.invoke("Delayed", 0);
    record(world.createObject("New"));
    world.destroy(doomed);
    world.loadScene("Next");
    // Drops New's created and activated entries, which were written as soon as its Recorder was
    // added.
    take();
    // An object made during physics is created and activated on the spot, and still gets its start
    // and first update in the same frame, after those of New, which joined earlier.
    system.onPhysics = [](World& w) { w.createObject("FromPhysics").addComponent<Recorder>(); };
    frames.step();
    // Requests made before the frame each wait for their own phase: Doomed still updates, the
    // routine resumes before the delayed call, and the scene loads after the destruction but
    // before the systems end the frame.
    EXPECT_EQ(take(), (Trace{"system.begin", "system.physics", "FromPhysics.created", "FromPhysics.activated",
                             "New.start", "FromPhysics.start", "Old.update", "Doomed.update", "New.update",
                             "FromPhysics.update", "system.after", "routine", "invoke", "Doomed.deactivated",
                             "Doomed.destroyed", "load Next", "system.end"}));
    EXPECT_EQ(world.activeSceneName(), "Next");
}

TEST_F(FrameOrder, SystemMayRemoveItselfDuringTheFrame) {
    struct SelfRemoving : WorldSystem {
        int calls = 0;
        void beginFrame(World& w) override {
            ++calls;
            w.removeSystem(*this);
        }
    } once;
    // Registered ahead of the recorder, so removing it in the middle of the walk must not make the
    // walk skip its neighbour. Three system.end entries show the neighbour took part in each
    // frame.
    world.addSystem(once);
    world.addSystem(system);
    frames.run(3);
    EXPECT_EQ(once.calls, 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "system.end"), 3);
}

TEST_F(FrameOrder, RoutineStoppedByAnEarlierOneInTheSameFrameIsNotResumed) {
    Timed& timed = world.createObject("O").addComponent<Timed>();
    auto stopper = [](Timed& t) -> Routine {
        co_await NextFrame{};
        t.stopRoutines("wait");
    };
    // Started first, so it is resumed first and stops the other while both are due in the same
    // frame. The name passed to stopRoutines is the one given to startRoutine.
    timed.startRoutine("stopper", stopper(timed));
    timed.startRoutine("wait", timed.wait());
    frames.run(3);
    EXPECT_TRUE(take().empty());
}

TEST_F(WorldTest, ServicesAreFoundByTheirType) {
    struct Audio {
        int volume = 3;
    } audio;
    struct Input {};
    EXPECT_EQ(world.service<Audio>(), nullptr);
    world.setService(&audio);
    EXPECT_EQ(world.service<Audio>(), &audio);
    EXPECT_EQ(world.service<Input>(), nullptr);
    // The type is spelled out because nullptr gives the template nothing to deduce it from.
    // Setting null takes the service away again.
    world.setService<Audio>(nullptr);
    EXPECT_EQ(world.service<Audio>(), nullptr);
}

class Door : public Component {
    KLV_COMPONENT(Door, Component)
public:
    int opened = 0;
    std::string by;
    void Open() { ++opened; }
    // Accepts a null argument, so an event without an object still leaves a readable result.
    void OpenBy(GameObject* who) { by = who ? who->name() : "nobody"; }
    static void describe(ClassBuilder<Door>& c) {
        c.handler<&Door::Open>("Open");
        c.handler<&Door::OpenBy>("OpenBy");
    }
};
KLV_DEFINE_COMPONENT(Door)

TEST_F(WorldTest, EventListCallsEachTargetByOperationNameAndReportsWhatNoOneAnswers) {
    GameObject& doorObject = world.createObject("Door");
    Door& door = doorObject.addComponent<Door>();
    GameObject& player = world.createObject("Player");
    GameObject& gone = world.createObject("Gone");
    EventList list;
    // Adds an empty call, fills it in place and returns it, so the caller can attach an argument
    // before the next call is added.
    auto call = [&](GameObject* target, const char* op) -> EventCall& {
        list.calls.push_back({});
        list.calls.back().target.reset(target);
        list.calls.back().operation = op;
        return list.calls.back();
    };
    call(&doorObject, "Open");
    call(&gone, "Open");
    call(&doorObject, "Close");
    EventCall& withArgument = call(&doorObject, "OpenBy");
    withArgument.argument.kind = EventArgument::Kind::Object;
    withArgument.argument.object.reset(&player);
    // The call aimed at this object stays in the list, but its target reads empty by the time the
    // list is invoked.
    world.destroy(gone);
    frames.step();
    list.invoke();
    EXPECT_EQ(door.opened, 1);
    EXPECT_EQ(door.by, "Player");
    // Of the four calls two reach the door and the one to the destroyed target is passed over
    // without an error. The single error comes from "Close", which Door does not register.
    EXPECT_EQ(errors(), 1u);
    EXPECT_TRUE(world.log().contains("\"Close\""));
}

}  // namespace
}  // namespace Kelvane::Engine::Testing
