// Cloning templates and live objects: names, placement, references inside the
// copied tree, and the clone's own lifecycle.
#include "tests/engine/core/core_fixtures.h"
#include "tests/engine/math/math_expect.h"

namespace Kelvane::Engine::Testing {
namespace {

// Holds references in each shape these tests follow through a clone: to an object, a transform and
// a component, in a list and inside an event call.
class Linked : public Component {
    KLV_COMPONENT(Linked, Component)
public:
    int ammo = 5;
    Ref<GameObject> object;
    Ref<Transform> placement;
    Ref<Linked> partner;
    std::vector<Ref<GameObject>> list;
    EventList onHit;
    static void describe(ClassBuilder<Linked>& c) {
        c.field<&Linked::ammo>("ammo");
        c.field<&Linked::object>("object");
        c.field<&Linked::placement>("placement");
        c.field<&Linked::partner>("partner");
        c.field<&Linked::list>("list");
        c.field<&Linked::onHit>("onHit");
    }
};
KLV_DEFINE_COMPONENT(Linked)

class Clone : public WorldTest {
protected:
    // Template: Enemy (Linked, Linked) ─ Head (Linked); turned and placed.
    GameObject& templ = world.createDetached("Enemy");
    // These initialisers run in the order written, after the base fixture has built the world, and
    // the head needs the transform of the template above it.
    GameObject& head = world.createDetached("Head", &templ.transform());
    Linked& body1 = templ.addComponent<Linked>();
    Linked& body2 = templ.addComponent<Linked>();
    Linked& headLink = head.addComponent<Linked>();
    // A live object that is not part of the template, so references to it must come through
    // cloning unchanged.
    GameObject& outside = world.createObject("Outside");

    void SetUp() override {
        templ.transform().setPosition({1, 2, 3});
        templ.transform().setEulerAngles({0, 90, 0});
        templ.transform().setLocalScale({2, 2, 2});
        head.transform().setLocalPosition({0, 1, 0});
        // The partners form a ring: body1 to body2, to the head, and back to body1. Whatever order
        // the components are copied in, some reference points at one that has no copy yet.
        body1.partner.reset(&body2);
        body2.partner.reset(&headLink);
        headLink.object.reset(&templ);
        headLink.placement.reset(&head.transform());
        headLink.partner.reset(&body1);
        headLink.list = {Ref<GameObject>(&head), Ref<GameObject>(&outside)};
        // An event call holds two references, its target and its argument, and both point into the
        // tree.
        EventCall call;
        call.target.reset(&head);
        call.operation = "Flash";
        call.argument.kind = EventArgument::Kind::Object;
        call.argument.object.reset(&templ);
        headLink.onHit.calls.push_back(call);
        body1.object.reset(&outside);
        // Differs from the default of 5, so a clone showing 9 must have copied the value.
        body1.ammo = 9;
    }
};

TEST_F(Clone, CopyIsNamedWithCloneAndStandsWhereTheTemplateStands) {
    GameObject& copy = world.instantiate(templ);
    EXPECT_EQ(copy.name(), "Enemy(Clone)");
    // Only the root gets the suffix; children keep their names.
    EXPECT_EQ(copy.transform().child(0)->gameObject().name(), "Head");
    EXPECT_TRUE(near(copy.transform().position(), {1, 2, 3}));
    EXPECT_TRUE(sameAngles(copy.transform().eulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(near(copy.transform().localScale(), {2, 2, 2}));
    EXPECT_TRUE(copy.inScene());
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_FALSE(templ.inScene());
}

TEST_F(Clone, CopyAtAGivenPlacementOrUnderAParent) {
    GameObject& placed = world.instantiate(templ, {5, 0, 0}, Math::fromEuler({0, 180, 0}));
    EXPECT_TRUE(near(placed.transform().position(), {5, 0, 0}));
    // Half a turn about the y axis takes forward from (0, 0, 1) to (0, 0, -1).
    EXPECT_TRUE(near(placed.transform().forward(), {0, 0, -1}));

    Transform& holder = world.createObject("Holder").transform();
    holder.setPosition({0, 10, 0});
    GameObject& held = world.instantiate(templ, &holder);
    EXPECT_EQ(held.transform().parent(), &holder);
    EXPECT_TRUE(near(held.transform().localPosition(), {1, 2, 3}));  // the template's values, relative to the parent
    // With a parent, a position given is still in world space. The holder stands at height 10, so
    // the clone must get a local height of -10 to appear at (0, 0, 7).
    GameObject& heldAt = world.instantiate(templ, {0, 0, 7}, kIdentity, &holder);
    EXPECT_TRUE(near(heldAt.transform().position(), {0, 0, 7}));
}

TEST_F(Clone, CloneOfAChildStandsWhereTheChildStandsInTheWorld) {
    GameObject& live = world.instantiate(templ);
    GameObject& liveHead = live.transform().child(0)->gameObject();
    GameObject& headCopy = world.instantiate(liveHead);
    EXPECT_EQ(headCopy.transform().parent(), nullptr);
    // The live head stands at (1, 4, 3): its local (0, 1, 0), doubled by the parent's scale and
    // added to (1, 2, 3). The copy has no parent, so keeping the local values would leave it at
    // (0, 1, 0).
    EXPECT_TRUE(near(headCopy.transform().position(), liveHead.transform().position()));
    EXPECT_TRUE(sameRotation(headCopy.transform().rotation(), liveHead.transform().rotation()));
}

TEST_F(Clone, ReferencesInsideTheTreePointIntoTheCopyAndOthersStay) {
    // Cloning through a component copies its whole object with the children, and returns the copy
    // of that same component.
    Linked& c1 = world.instantiate(body1);
    GameObject& copy = c1.gameObject();
    GameObject& copyHead = copy.transform().child(0)->gameObject();
    auto& cLinks = copy.components();
    // Picked by position, since both components are of the same class and a lookup by class cannot
    // tell them apart.
    Linked& c2 = static_cast<Linked&>(*cLinks[1]);
    Linked& cHead = *copyHead.getComponent<Linked>();

    EXPECT_EQ(c1.ammo, 9);
    EXPECT_EQ(c1.object.get(), &outside);
    EXPECT_EQ(c1.partner.get(), &c2);  // the second component of its class, not the first
    EXPECT_EQ(c2.partner.get(), &cHead);
    EXPECT_EQ(cHead.object.get(), &copy);
    EXPECT_EQ(cHead.placement.get(), &copyHead.transform());
    EXPECT_EQ(cHead.partner.get(), &c1);
    EXPECT_EQ(cHead.list[0].get(), &copyHead);
    EXPECT_EQ(cHead.list[1].get(), &outside);
    ASSERT_EQ(cHead.onHit.calls.size(), 1u);
    EXPECT_EQ(cHead.onHit.calls[0].target.get(), &copyHead);
    EXPECT_EQ(cHead.onHit.calls[0].argument.object.get(), &copy);
    // The template is untouched.
    EXPECT_EQ(headLink.partner.get(), &body1);
    EXPECT_EQ(body1.partner.get(), &body2);
}

TEST_F(Clone, TemplateNeverRunsHooksAndEachCloneRunsItsOwn) {
    GameObject& t = recordedDetached("Pickup");
    // A frame passes with only the template present, and the trace taken after cloning must show
    // nothing from it.
    frames.step();
    world.instantiate(t);
    // Created and activated run inside instantiate(); start waits for the next frame and comes
    // just before the first update.
    EXPECT_EQ(take(), (Trace{"Pickup(Clone).created", "Pickup(Clone).activated"}));
    frames.step();
    EXPECT_EQ(take(), (Trace{"Pickup(Clone).start", "Pickup(Clone).update"}));
    world.destroy(t);
    // Neither the template's destruction nor this frame may add an entry of its own to the trace.
    frames.step();
    EXPECT_EQ(take(), (Trace{"Pickup(Clone).update"}));
}

TEST_F(Clone, CloneOfALiveStartedObjectStartsAfreshAndLeavesTheOriginalAlone) {
    GameObject& live = world.createObject("Live");
    record(live);
    frames.step();
    // Drops the original's own start-up entries, so the trace below covers only what follows the
    // cloning.
    take();
    world.instantiate(live);
    frames.step();
    // The clone starts before either object updates, and the original, already started, only
    // updates.
    EXPECT_EQ(take(), (Trace{"Live(Clone).created", "Live(Clone).activated", "Live(Clone).start", "Live.update",
                             "Live(Clone).update"}));
}

TEST_F(Clone, CloneOfAnInactiveOriginalStaysInactiveAndQuiet) {
    GameObject& t = recordedDetached("Hidden");
    t.setActive(false);
    GameObject& copy = world.instantiate(t);
    frames.step();
    // Even the created hook is held back while the object is inactive; it runs, followed by
    // activated, once setActive(true) is called.
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(copy.activeSelf());
    copy.setActive(true);
    EXPECT_EQ(take(), (Trace{"Hidden(Clone).created", "Hidden(Clone).activated"}));
}

TEST_F(Clone, ClonesMadeInsideHooksOfTheOriginalWork) {
    GameObject& t = world.createDetached("Spawner");
    record(t).started = [](Recorder& r) {
        // The name check ends the chain: the clone made here is called "Spawner(Clone)", so its
        // own start makes no further one. The action itself must be carried over by cloning, as
        // the objects that run it are clones.
        if (r.gameObject().name() == "Spawner") r.world().instantiate(r.gameObject(), {0, 0, 0}, kIdentity);
    };
    GameObject& first = world.instantiate(t);
    first.setName("Spawner");  // its start clones it once more
    // The first frame starts the renamed object, which clones itself; the second leaves time for
    // that clone's start.
    frames.run(2);
    Trace tr = take();
    EXPECT_EQ(std::count(tr.begin(), tr.end(), "Spawner(Clone).start"), 1);
    int spawners = 0;
    for (GameObject* o : world.rootObjects()) spawners += o->name().starts_with("Spawner");
    // The renamed object and its one clone. The template is detached, so it is not among the
    // scene's roots.
    EXPECT_EQ(spawners, 2);
}

// Forgot KLV_COMPONENT: it would clone as a plain Linked.
class Unmarked : public Linked {
public:
    int extra = 1;
};

TEST_F(Clone, ClassWithoutItsOwnDeclarationIsReportedWhenCloned) {
    GameObject& t = world.createDetached("Odd");
    t.attach(std::make_unique<Unmarked>());
    world.instantiate(t);
    // Cloning reports the mistake once, and the message has to name both the object and the macro
    // to add.
    EXPECT_EQ(errors(), 1u);
    EXPECT_TRUE(world.log().contains("\"Odd\""));
    EXPECT_TRUE(world.log().contains("KLV_COMPONENT"));
}

}  // namespace
}  // namespace Kelvane::Engine::Testing
