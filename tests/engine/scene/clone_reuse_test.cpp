// Spent clones of templates made new for later clones: a clone from the
// store must not be told apart from a fresh one, by its fields, its dump, its
// hooks, its routines or references to the clone it was before.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/event_list.h"
#include "engine/core/world.h"
#include "engine/scene/field_writer.h"
#include "engine/scene/scene_dump.h"

namespace Kelvane::Engine::Testing {
namespace {

std::vector<std::string> sparkLog;

class Spark : public Component {
    KLV_COMPONENT(Spark, Component)
public:
    int charge = 3;
    std::string label = "spark";
    std::vector<float> trail;
    Ref<GameObject> glow;     // inside the template's tree
    Ref<GameObject> outside;  // a scene object
    EventList onHit;
    // Engine-free state of a running spark, not described.
    int updates = 0;
    int pulses = 0;

    void onCreated() override { note("created"); }
    void onActivated() override { note("activated"); }
    void onStart() override {
        note("started");
        startRoutine("Pulse", Pulse());
    }
    void onUpdate() override {
        ++updates;
        trail.push_back(static_cast<float>(updates));
    }
    void onDeactivated() override { note("deactivated"); }
    void onDestroyed() override { note("destroyed"); }
    void Poke() { note("poked"); }

    static void describe(ClassBuilder<Spark>& c) {
        c.field<&Spark::charge>("charge")
            .field<&Spark::label>("label")
            .field<&Spark::trail>("trail")
            .field<&Spark::glow>("glow")
            .field<&Spark::outside>("outside")
            .field<&Spark::onHit>("onHit");
        c.handler<&Spark::Poke>("Poke");
        c.reusableClones();
    }

private:
    void note(const char* hook) { sparkLog.push_back(gameObject().name() + ":" + hook); }
    Routine Pulse() {
        for (;;) {
            ++pulses;
            co_await NextFrame{};
        }
    }
};
KLV_DEFINE_COMPONENT(Spark)

class PathNamer : public ReferenceNamer {
public:
    OrderedJson name(const GameObject& target, std::string&) override { return target.path(); }
};

std::uintptr_t addressOf(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

class CloneReuse : public ::testing::Test {
protected:
    World world;
    // Template: Spark (Spark) ─ Glow (Spark, inactive).
    GameObject& outside = world.createObject("Outside");
    GameObject& templ = world.createDetached("Spark");
    GameObject& glow = world.createDetached("Glow", &templ.transform());
    Spark& root = templ.addComponent<Spark>();
    Spark& child = glow.addComponent<Spark>();

    void SetUp() override {
        sparkLog.clear();
        templ.setTag("Effect");
        glow.transform().setLocalPosition({0, 0.5f, 0});
        glow.setActive(false);
        root.charge = 7;
        root.glow.reset(&glow);
        root.outside.reset(&outside);
        EventCall call;
        call.target.reset(&glow);
        call.operation = "Poke";
        root.onHit.calls.push_back(call);
        child.label = "glow";
    }
    ~CloneReuse() override { sparkLog.clear(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60);
    }
    // A clone run for a while and changed in every way a game could, then
    // destroyed and swept: its memory goes to the store.
    std::uintptr_t spendOne(Ref<GameObject>& oldRoot, Ref<Spark>& oldSpark) {
        GameObject& spent = world.instantiate(templ, {9, 9, 9}, kIdentity);
        frames(3);
        Spark& s = *spent.getComponent<Spark>();
        s.charge = 99;
        s.label = "a label long enough to live on the heap";
        s.glow.reset(&outside);
        s.onHit.calls.clear();
        spent.setName("Renamed");
        spent.setTag("Other");
        spent.transform().setLocalScale({5, 5, 5});
        spent.transform().find("Glow")->gameObject().setActive(true);
        s.invoke("Poke", 0.5f);
        // Made after the spent clone: a clone made later comes after it.
        world.createObject("Between").addComponent<Spark>();
        oldRoot.reset(&spent);
        oldSpark.reset(&s);
        world.destroy(spent);
        frames(1);
        return addressOf(&spent);
    }
};

TEST_F(CloneReuse, AReusedCloneIsAFreshCloneInFieldsDumpHooksRoutinesAndReferences) {
    Ref<GameObject> oldRoot;
    Ref<Spark> oldSpark;
    const std::uintptr_t spentAt = spendOne(oldRoot, oldSpark);
    sparkLog.clear();

    const Quat turned = Math::fromEuler({0, 90, 0});
    GameObject& reused = world.instantiate(templ, {4, 5, 6}, turned);
    const std::vector<std::string> reusedHooks = sparkLog;
    sparkLog.clear();
    GameObject& fresh = world.instantiate(templ, {4, 5, 6}, turned);
    const std::vector<std::string> freshHooks = sparkLog;

    // The store served the first: the same memory as the spent clone.
    EXPECT_EQ(addressOf(&reused), spentAt);
    EXPECT_NE(addressOf(&fresh), spentAt);
    // What referred to the spent clone still reads empty.
    EXPECT_EQ(oldRoot.get(), nullptr);
    EXPECT_EQ(oldSpark.get(), nullptr);

    EXPECT_EQ(reusedHooks, freshHooks);
    EXPECT_EQ(freshHooks, (std::vector<std::string>{"Spark(Clone):created", "Spark(Clone):activated"}));
    for (GameObject* o : {&reused, &fresh}) {
        SCOPED_TRACE(o == &reused ? "reused" : "fresh");
        EXPECT_EQ(o->name(), "Spark(Clone)");
        EXPECT_EQ(o->tag(), "Effect");
        ASSERT_EQ(o->components().size(), 1u);
        ASSERT_EQ(o->transform().children().size(), 1u);
        GameObject& g = o->transform().children()[0]->gameObject();
        EXPECT_EQ(g.name(), "Glow");
        EXPECT_FALSE(g.activeSelf());
        const Spark& s = *o->getComponent<Spark>();
        EXPECT_EQ(s.glow.get(), &g);  // into its own tree
        EXPECT_EQ(s.outside.get(), &outside);
        ASSERT_EQ(s.onHit.calls.size(), 1u);
        EXPECT_EQ(s.onHit.calls[0].target.get(), &g);
        EXPECT_EQ(s.updates, 0);
        EXPECT_EQ(s.pulses, 0);
        EXPECT_EQ(s.runningRoutines(), 0);
    }
    // Field by field, through the descriptions; references by path, so
    // each clone's reference into its own tree reads the same.
    const Spark& a = *reused.getComponent<Spark>();
    const Spark& b = *fresh.getComponent<Spark>();
    PathNamer namer;
    FieldWriter writer(namer);
    int compared = 0;
    a.classInfo().forEachField([&](const FieldInfo& f) {
        SCOPED_TRACE(f.name);
        std::string errorA, errorB;
        EXPECT_EQ(writer.write(f.address(&a), *f.type, errorA), writer.write(f.address(&b), *f.type, errorB));
        EXPECT_EQ(errorA, "");
        ++compared;
    });
    EXPECT_EQ(compared, 6);
    EXPECT_EQ(a.charge, 7);
    EXPECT_EQ(a.label, "spark");

    // Running: the same hooks, updates and routines, and the call the
    // spent clone had pending never reaches the new one.
    sparkLog.clear();
    frames(60);
    EXPECT_EQ(sparkLog, (std::vector<std::string>{"Spark(Clone):started", "Spark(Clone):started"}));
    EXPECT_EQ(a.updates, b.updates);
    EXPECT_EQ(a.pulses, b.pulses);
    EXPECT_EQ(a.trail, b.trail);
    EXPECT_EQ(a.runningRoutines(Name("Pulse")), 1);
    EXPECT_EQ(b.runningRoutines(Name("Pulse")), 1);

    // The dump: every field, placement and flag of both trees.
    const OrderedJson dump = dumpScene(world);
    const OrderedJson& objects = dump["objects"];
    ASSERT_EQ(objects.size(), 6u);  // Outside, Between, then each clone and its Glow
    EXPECT_EQ(objects[2], objects[4]);
    EXPECT_EQ(objects[3], objects[5]);
    EXPECT_EQ(objects[2]["path"], "Spark(Clone)");
    EXPECT_EQ(objects[3]["path"], "Spark(Clone)/Glow");

    // Scene order: the reused clone is newer than what was made before it.
    std::vector<Spark*> inOrder = world.findObjectsOfType<Spark>();
    ASSERT_EQ(inOrder.size(), 3u);
    EXPECT_EQ(inOrder[0]->gameObject().name(), "Between");
    EXPECT_EQ(inOrder[1], &a);
    EXPECT_EQ(inOrder[2], &b);
}

TEST_F(CloneReuse, ATemplateChangedSinceIsClonedAnewWithItsNewShape) {
    Ref<GameObject> oldRoot;
    Ref<Spark> oldSpark;
    spendOne(oldRoot, oldSpark);
    GameObject& extra = world.createDetached("Extra", &templ.transform());
    extra.addComponent<Spark>();

    GameObject& clone = world.instantiate(templ);
    ASSERT_EQ(clone.transform().children().size(), 2u);
    EXPECT_EQ(clone.transform().children()[1]->gameObject().name(), "Extra");
    EXPECT_EQ(clone.name(), "Spark(Clone)");
    frames(2);
    EXPECT_EQ(clone.getComponent<Spark>()->runningRoutines(Name("Pulse")), 1);
}

// Life tokens outlive the world: references to a clone of every life (spent,
// made new, spent again and held in the store) read empty once it is gone.
TEST(CloneReuseLifetime, ReferencesOfEveryLifeReadEmptyOnceTheWorldIsGone) {
    Ref<GameObject> firstLife, secondLife;
    Ref<Spark> firstSpark, secondSpark;
    {
        World world;
        GameObject& templ = world.createDetached("Spark");
        templ.addComponent<Spark>();
        GameObject& first = world.instantiate(templ);
        firstLife.reset(&first);
        firstSpark.reset(first.getComponent<Spark>());
        world.destroy(first);
        world.step(1.0 / 60);
        GameObject& second = world.instantiate(templ);
        ASSERT_EQ(&second, &first);  // from the store
        secondLife.reset(&second);
        secondSpark.reset(second.getComponent<Spark>());
        EXPECT_FALSE(firstLife);
        EXPECT_FALSE(firstSpark);
        EXPECT_EQ(secondLife.get(), &second);
        EXPECT_EQ(secondSpark.get(), second.getComponent<Spark>());
        world.destroy(second);
        world.step(1.0 / 60);  // back in the store, freed with the world
    }
    EXPECT_FALSE(firstLife);
    EXPECT_FALSE(firstSpark);
    EXPECT_FALSE(secondLife);
    EXPECT_FALSE(secondSpark);
    sparkLog.clear();
}

}  // namespace
}  // namespace Kelvane::Engine::Testing
