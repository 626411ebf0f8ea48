#include "tests/engine/physics/physics_fixture.h"

namespace Kelvane::Engine::PhysicsTest {
namespace {

class Triggers : public PhysicsFixture {
protected:
    void SetUp() override {
        BoxCollider& volume = box("Volume", {0, 0, 0}, {2, 2, 2});
        volume.isTrigger = true;
        trigger = &volume;
        probe = &volume.gameObject().addComponent<TriggerProbe>();
    }
    // Moves `c`'s object to x and runs one physics step.
    void moveTo(Collider& c, float x) {
        c.transform().setPosition({x, 0, 0});
        frames(1);
    }
    std::size_t entries() const { return probe->entered.size(); }

    BoxCollider* trigger = nullptr;
    TriggerProbe* probe = nullptr;
};

TEST_F(Triggers, ReportEachEntryOnceAndAgainAfterLeaving) {
    SphereCollider& visitor = ball("Visitor", {-5, 0, 0});
    frames(1);
    EXPECT_EQ(entries(), 0u);
    for (float x : {-3.0f, -1.2f, -0.5f, 0.0f, 0.5f, 1.2f}) moveTo(visitor, x);  // in from -1.2 on
    ASSERT_EQ(entries(), 1u);
    EXPECT_EQ(probe->entered[0].get(), &visitor);
    moveTo(visitor, 3);
    moveTo(visitor, 3);
    EXPECT_EQ(entries(), 1u);
    moveTo(visitor, 0.8f);
    EXPECT_EQ(entries(), 2u);
}

TEST_F(Triggers, DisabledAndInactiveCollidersAreInsideNothing) {
    SphereCollider& visitor = ball("Visitor", {0, 0, 0});
    visitor.setEnabled(false);
    frames(3);
    EXPECT_EQ(entries(), 0u);
    visitor.setEnabled(true);  // switched on inside: an entry
    frames(1);
    EXPECT_EQ(entries(), 1u);
    visitor.gameObject().setActive(false);
    frames(1);
    visitor.gameObject().setActive(true);
    frames(1);
    EXPECT_EQ(entries(), 2u);
    trigger->setEnabled(false);
    moveTo(visitor, 5);
    moveTo(visitor, 0);
    EXPECT_EQ(entries(), 2u);
}

TEST_F(Triggers, ReportTheEnteringCollidersOfMovingObjectsAndStaticOnes) {
    // A trigger moved by its object onto a collider that stays put counts
    // as much as the other way round.
    SphereCollider& post = ball("Post", {10, 0, 0});
    frames(1);
    trigger->transform().setPosition({10, 0.5f, 0});
    frames(1);
    ASSERT_EQ(entries(), 1u);
    EXPECT_EQ(probe->entered[0].get(), &post);
    // Only the trigger's object hears of it.
    auto& other = post.gameObject().addComponent<TriggerProbe>();
    moveTo(post, 30);
    moveTo(post, 10);
    EXPECT_TRUE(other.entered.empty());
}

TEST_F(Triggers, ReportABodyFallingThroughOnceOnTheWayIn) {
    // Moved by the simulation, not by its object: in over several steps,
    // through and out below, one entry.
    SphereCollider& stone = ball("Stone", {0, 3, 0}, 0.2f);
    stone.gameObject().addComponent<RigidBody>();
    frames(100);
    EXPECT_LT(stone.transform().position().y, -3);
    ASSERT_EQ(entries(), 1u);
    EXPECT_EQ(probe->entered[0].get(), &stone);
}

TEST_F(Triggers, NameTheChildColliderOfABodyThatEnters) {
    GameObject& enemy = world.createObject("Enemy");
    enemy.transform().setPosition({-10, 0, 0});
    enemy.addComponent<RigidBody>().isKinematic = true;
    box("Torso", {-10, 0, 0}, {1, 1, 1}, &enemy.transform());
    BoxCollider& arm = box("Arm", {-8, 0, 0}, {1, 1, 1}, &enemy.transform());
    frames(1);
    enemy.transform().setPosition({-2.5f, 0, 0});  // the arm reaches in, the torso stays out
    frames(1);
    ASSERT_EQ(entries(), 1u);
    EXPECT_EQ(probe->entered[0].get(), &arm);
}

TEST_F(Triggers, NeverReportCollidersOfTheSameObjectOrBody) {
    trigger->gameObject().addComponent<SphereCollider>();  // the same object
    GameObject& child = world.createObject("Child", &trigger->transform());
    child.addComponent<SphereCollider>();  // another object, but no body: counts
    frames(2);
    ASSERT_EQ(entries(), 1u);
    EXPECT_EQ(&probe->entered[0]->gameObject(), &child);

    // On one body, a trigger and a collider never meet.
    GameObject& carrier = world.createObject("Carrier");
    carrier.transform().setPosition({20, 0, 0});
    carrier.addComponent<RigidBody>().isKinematic = true;
    BoxCollider& sensor = box("Sensor", {20, 0, 0}, {2, 2, 2}, &carrier.transform());
    sensor.isTrigger = true;
    auto& sensorProbe = sensor.gameObject().addComponent<TriggerProbe>();
    box("Hull", {20, 0, 0}, {1, 1, 1}, &carrier.transform());
    frames(2);
    EXPECT_TRUE(sensorProbe.entered.empty());
}

TEST_F(Triggers, AHandlerThatSwitchesOffALaterVisitorStopsItsEntry) {
    // Two visitors enter in the same step; handling the first switches the
    // second off, so the second is not reported.
    SphereCollider& first = ball("First", {5, 0, 0});
    SphereCollider& second = ball("Second", {6, 0, 0});
    frames(1);
    struct Switcher : TriggerProbe {
        Collider* victim = nullptr;
        void onTriggerEnter(Collider& other) override {
            TriggerProbe::onTriggerEnter(other);
            if (victim && &other != victim) victim->setEnabled(false);
        }
    };
    first.transform().setPosition({0, 0, 0});
    second.transform().setPosition({0.2f, 0, 0});
    probe->setEnabled(false);
    auto& switcher = static_cast<Switcher&>(trigger->gameObject().attach(std::make_unique<Switcher>()));
    switcher.victim = &second;
    frames(1);
    ASSERT_EQ(switcher.entered.size(), 1u);
    EXPECT_EQ(switcher.entered[0].get(), &first);
    EXPECT_FALSE(second.inPhysicsWorld());
}

TEST_F(Triggers, StandStillWhileTimeStandsStill) {
    SphereCollider& visitor = ball("Visitor", {5, 0, 0});
    frames(1);
    world.time().setTimeScale(0);
    moveTo(visitor, 0);
    EXPECT_EQ(entries(), 0u);
    world.time().setTimeScale(1);
    frames(1);
    EXPECT_EQ(entries(), 1u);
}

// A visitor walks along a row of triggers while some of them change what
// they are. Rows of a few triggers and of many are both looked at, since a
// moving collider meets the still triggers by different ways.
class TriggerRows : public PhysicsFixture, public ::testing::WithParamInterface<int> {
protected:
    BoxCollider& trigger(const std::string& name, float x, bool isTrigger = true) {
        BoxCollider& c = box(name, {x, 10, 0}, {2, 2, 2});
        c.isTrigger = isTrigger;
        probes.push_back(&c.gameObject().addComponent<TriggerProbe>());
        return c;
    }
    // Walks the visitor from x `from` to `to` in steps of 1, a physics step each.
    void walk(Collider& visitor, int from, int to) {
        for (int x = from; x != to; x += from < to ? 1 : -1) {
            visitor.transform().setPosition({static_cast<float>(x), 10, 0});
            frames(1);
        }
    }
    std::vector<std::size_t> entryCounts() const {
        std::vector<std::size_t> counts;
        for (const TriggerProbe* p : probes) counts.push_back(p->entered.size());
        return counts;
    }
    std::vector<TriggerProbe*> probes;
};

TEST_P(TriggerRows, EveryTriggerPassedIsEnteredOnceAsTheRowChanges) {
    const int count = GetParam();
    std::vector<BoxCollider*> row;
    for (int i = 0; i < count; ++i) row.push_back(&trigger("Trigger" + std::to_string(i), 4.0f * i));
    const float end = 4.0f * count;
    BoxCollider& late = trigger("LateTrigger", end + 4, false);
    SphereCollider& visitor = ball("Visitor", {-4, 10, 0});
    frames(1);
    walk(visitor, -4, static_cast<int>(end) + 8);
    std::vector<std::size_t> expected(probes.size(), 1);
    expected[probes.size() - 1] = 0;  // still solid then
    EXPECT_EQ(entryCounts(), expected);
    for (std::size_t i = 0; i < probes.size(); ++i)
        for (const Ref<Collider>& r : probes[i]->entered) EXPECT_EQ(r.get(), &visitor) << i;

    // One turns solid, one is switched off, one leaves for good, a solid one
    // becomes a trigger, and one more joins.
    row[1]->isTrigger = false;
    row[2]->setEnabled(false);
    world.destroy(row[0]->gameObject());
    probes[0] = nullptr;
    late.isTrigger = true;
    trigger("NewTrigger", -2);
    frames(1);
    walk(visitor, static_cast<int>(end) + 8, -6);
    expected = std::vector<std::size_t>(probes.size(), 2);
    expected[0] = 0;
    expected[1] = expected[2] = 1;
    expected[probes.size() - 2] = 1;  // the late trigger
    expected[probes.size() - 1] = 1;  // the new one
    probes.erase(probes.begin());
    expected.erase(expected.begin());
    EXPECT_EQ(entryCounts(), expected);

    // Every other one of the rest is switched off (the many become few).
    for (int i = 3; i < count; ++i)
        if (i % 2) row[static_cast<std::size_t>(i)]->setEnabled(false);
    walk(visitor, -6, static_cast<int>(end) + 8);
    for (int i = 3; i < count; ++i)
        if (i % 2 == 0) ++expected[static_cast<std::size_t>(i - 1)];
    expected[probes.size() - 2] = expected[probes.size() - 1] = 2;
    EXPECT_EQ(entryCounts(), expected);
}

INSTANTIATE_TEST_SUITE_P(FewAndMany, TriggerRows, ::testing::Values(7, 40));

}  // namespace
}  // namespace Kelvane::Engine::PhysicsTest
