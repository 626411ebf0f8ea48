// Messages by name: who receives them, in what order, how the argument is
// converted, and what is reported when nothing answers.
#include <climits>
#include <cmath>

#include "tests/engine/core/core_fixtures.h"

namespace Kelvane::Engine::Testing {
namespace {

// Checks sending messages by name to game objects and what comes of it. A component class lists
// its handlers in describe; a send looks them up by name, converts the argument to the handler's
// parameter type and returns how many handlers ran. Handlers of Target and Boss write to a trace
// shared through a static pointer, so the tests compare the count, the order in the trace and the
// errors in the world's log. Name itself is tested last.
struct HitRecord {
    Vec3 point;
};
// No handler takes this type; sent to HitObject, which wants a HitRecord, it must be refused
// although both are records.
struct OtherRecord {
    int x;
};

class Shooter : public Component {
    KLV_COMPONENT(Shooter, Component)
};
KLV_DEFINE_COMPONENT(Shooter)

class Target : public Component {
    KLV_COMPONENT(Target, Component)
public:
    static inline Trace* calls = nullptr;
    int lastInt = 0;
    float lastFloat = 0;
    Shooter* hitter = nullptr;
    Vec3 hitPoint{};
    std::string said;

    // The class name comes from the object's run-time class, so a ChangeHealth inherited by Boss
    // is noted as Head.Boss.ChangeHealth.
    void note(const std::string& what) {
        if (calls) calls->push_back(gameObject().name() + "." + classInfo().name + "." + what);
    }
    void ChangeHealth(int amount) {
        lastInt = amount;
        note("ChangeHealth");
    }
    void SetSpeed(float speed) {
        lastFloat = speed;
        note("SetSpeed");
    }
    void SetHitter(Shooter* s) {
        hitter = s;
        note("SetHitter");
    }
    void HitObject(const HitRecord& hit) {
        hitPoint = hit.point;
        note("HitObject");
    }
    void Say(const std::string& text) {
        said = text;
        note("Say");
    }
    void Ping() { note("Ping"); }

    static void describe(ClassBuilder<Target>& c) {
        c.handler<&Target::ChangeHealth>("ChangeHealth");
        c.handler<&Target::SetSpeed>("SetSpeed");
        c.handler<&Target::SetHitter>("SetHitter");
        c.handler<&Target::HitObject>("HitObject");
        c.handler<&Target::Say>("Say");
        c.handler<&Target::Ping>("Ping");
    }
};
KLV_DEFINE_COMPONENT(Target)

// Answers "Ping" itself instead of through its base; inherits the rest.
class Boss : public Target {
    KLV_COMPONENT(Boss, Target)
public:
    void BossPing() { note("BossPing"); }
    // Binding the inherited name to another method replaces Target's entry for a Boss: one Ping
    // notes BossPing alone and counts once.
    static void describe(ClassBuilder<Boss>& c) { c.handler<&Boss::BossPing>("Ping"); }
};
KLV_DEFINE_COMPONENT(Boss)

class Mutator : public Component {
    KLV_COMPONENT(Mutator, Component)
public:
    std::function<void(Mutator&)> onPing;
    int pings = 0;
    void Ping() {
        ++pings;
        if (onPing) onPing(*this);
    }
    static void describe(ClassBuilder<Mutator>& c) { c.handler<&Mutator::Ping>("Ping"); }
};
KLV_DEFINE_COMPONENT(Mutator)

class Message : public WorldTest {
protected:
    Message() { Target::calls = &trace; }
    ~Message() override { Target::calls = nullptr; }

    // Declaration order matters: each parent must exist before its child asks for its transform.
    // The path of the last is Root/Body/Head, which the error tests look for.
    GameObject& root = world.createObject("Root");
    GameObject& body = world.createObject("Body", &root.transform());
    GameObject& head = world.createObject("Head", &body.transform());
};

// The Shooter between the two is skipped and not counted, and an unanswered name returns 0 without
// a log entry, since no receiver was required.
TEST_F(Message, ReachesEveryComponentWithAHandlerInComponentOrder) {
    head.addComponent<Target>();
    head.addComponent<Shooter>();
    head.addComponent<Boss>();
    EXPECT_EQ(head.sendMessage(Name("Ping")), 2);
    EXPECT_EQ(take(), (Trace{"Head.Target.Ping", "Head.Boss.BossPing"}));
    EXPECT_EQ(head.sendMessage(Name("ChangeHealth"), MessageArg::of(7)), 2);  // inherited by Boss
    EXPECT_EQ(take(), (Trace{"Head.Target.ChangeHealth", "Head.Boss.ChangeHealth"}));
    EXPECT_EQ(head.sendMessage(Name("Nobody")), 0);
    EXPECT_EQ(world.log().entries().size(), 0u);
}

TEST_F(Message, UpwardsReachesTheObjectThenEachAncestor) {
    for (GameObject* o : {&root, &body, &head}) o->addComponent<Target>();
    EXPECT_EQ(head.sendMessageUpwards(Name("Ping")), 3);
    EXPECT_EQ(take(), (Trace{"Head.Target.Ping", "Body.Target.Ping", "Root.Target.Ping"}));
    // A plain send stays on its object: neither Root above nor Head below hears it.
    EXPECT_EQ(body.sendMessage(Name("Ping")), 1);
}

TEST_F(Message, InactiveAndDisabledReceiversStillAnswer) {
    body.addComponent<Target>().setEnabled(false);
    head.addComponent<Target>();
    // This turns Head off as well, being Body's child, yet both Targets still answer, Body's even
    // though it is also disabled.
    body.setActive(false);
    EXPECT_EQ(head.sendMessageUpwards(Name("Ping")), 2);
}

TEST_F(Message, ReceiverRequiredWithoutReceiverIsAnErrorNamingMessageAndObject) {
    root.addComponent<Shooter>();
    EXPECT_EQ(head.sendMessage(Name("MoveToWaypoint"), {}, SendMode::RequireReceiver), 0);
    // The climb asks three objects but logs one error, so the two sends together give 2. Root's
    // Shooter is no receiver, having no handler.
    EXPECT_EQ(head.sendMessageUpwards(Name("GameOver"), MessageArg::of(2), SendMode::RequireReceiver), 0);
    ASSERT_EQ(errors(), 2u);
    EXPECT_TRUE(world.log().contains("\"MoveToWaypoint\""));
    EXPECT_TRUE(world.log().contains("\"Root/Body/Head\""));
    EXPECT_TRUE(world.log().contains("\"GameOver\""));
    root.addComponent<Target>();
    EXPECT_EQ(head.sendMessageUpwards(Name("Ping"), {}, SendMode::RequireReceiver), 1);
    EXPECT_EQ(errors(), 2u);
}

struct FloatToInt {
    float sent;
    int received;
};
class FloatToIntegerHandler : public Message, public ::testing::WithParamInterface<FloatToInt> {};

TEST_P(FloatToIntegerHandler, BecomesTheNearestWholeNumberHalvesToEven) {
    auto& t = head.addComponent<Target>();
    head.sendMessage(Name("ChangeHealth"), MessageArg::of(GetParam().sent));
    EXPECT_EQ(t.lastInt, GetParam().received);
}
// Ties go to the even neighbour (2.5 to 2, 3.5 to 4), while the floats just beside 2.5 round to
// their own side. 3e9 lies above INT_MAX, 2147483647, and is held there, as -3e9 is at INT_MIN;
// NaN has no nearest number and gives 0.
INSTANTIATE_TEST_SUITE_P(Conversion, FloatToIntegerHandler,
                         ::testing::Values(FloatToInt{2.5f, 2}, FloatToInt{3.5f, 4}, FloatToInt{-1.5f, -2},
                                           FloatToInt{-2.5f, -2}, FloatToInt{0.5f, 0}, FloatToInt{2.4999998f, 2},
                                           FloatToInt{2.5000002f, 3}, FloatToInt{-0.4f, 0}, FloatToInt{-7.6f, -8},
                                           FloatToInt{40.0f, 40}, FloatToInt{3e9f, INT_MAX}, FloatToInt{-3e9f, INT_MIN},
                                           FloatToInt{NAN, 0}));

TEST_F(Message, OtherConversionsAreExplicit) {
    auto& t = head.addComponent<Target>();
    head.sendMessage(Name("SetSpeed"), MessageArg::of(3));
    EXPECT_EQ(t.lastFloat, 3.0f);
    head.sendMessage(Name("SetSpeed"), MessageArg::of(0.25f));
    EXPECT_EQ(t.lastFloat, 0.25f);
    // A bool becomes 1 for an int parameter, though a float parameter refuses it, as the error
    // cases below show.
    head.sendMessage(Name("ChangeHealth"), MessageArg::of(true));
    EXPECT_EQ(t.lastInt, 1);
    head.sendMessage(Name("Say"), MessageArg::of("FINAL SCORE"));
    EXPECT_EQ(t.said, "FINAL SCORE");
    EXPECT_EQ(errors(), 0u);
}

TEST_F(Message, ComponentAndRecordArguments) {
    auto& t = head.addComponent<Target>();
    auto& shooter = root.addComponent<Shooter>();
    head.sendMessage(Name("SetHitter"), MessageArg::of(&shooter));
    EXPECT_EQ(t.hitter, &shooter);
    // The cast gives the null a type; a null component is a valid argument and must overwrite the
    // hitter set above.
    head.sendMessage(Name("SetHitter"), MessageArg::of(static_cast<Component*>(nullptr)));
    EXPECT_EQ(t.hitter, nullptr);
    head.sendMessage(Name("SetHitter"), MessageArg::of(&root));  // an object stands for its component
    EXPECT_EQ(t.hitter, &shooter);
    const Shooter& constShooter = shooter;
    t.hitter = nullptr;
    head.sendMessage(Name("SetHitter"), MessageArg::of(&constShooter));
    EXPECT_EQ(t.hitter, &shooter);

    HitRecord hit{{1, 2, 3}};
    head.sendMessage(Name("HitObject"), MessageArg::record(hit));
    EXPECT_EQ(t.hitPoint, Vec3(1, 2, 3));
    EXPECT_EQ(errors(), 0u);
}

// Target and Boss both have a handler for every name used, and each refuses on its own: no handler
// runs, so the send returns 0, but two errors are logged.
TEST_F(Message, ArgumentThatCannotBeConvertedIsAnErrorAndTheHandlerIsNotCalled) {
    auto& t = head.addComponent<Target>();
    head.addComponent<Boss>();
    OtherRecord other{1};
    struct Case {
        const char* message;
        MessageArg arg;
    };
    // Text is not parsed as a number, a missing argument is not taken as 0, and a number is not
    // turned into text.
    const Case cases[] = {
        {"ChangeHealth", MessageArg::of("ten")},
        {"ChangeHealth", MessageArg::none()},
        {"SetSpeed", MessageArg::of(true)},
        {"SetHitter", MessageArg::of(static_cast<Component*>(&t))},  // a Target is not a Shooter
        {"HitObject", MessageArg::record(other)},
        {"Say", MessageArg::of(5)},
    };
    for (const Case& c : cases) {
        world.log().clear();
        EXPECT_EQ(head.sendMessage(Name(c.message), c.arg), 0) << c.message;
        EXPECT_EQ(errors(), 2u) << c.message;  // one per receiving component
        EXPECT_TRUE(world.log().contains(std::string("\"") + c.message + "\"")) << c.message;
        EXPECT_TRUE(world.log().contains("\"Root/Body/Head\"")) << c.message;
    }
    EXPECT_TRUE(take().empty());
}

TEST_F(Message, HandlersMayChangeTheObjectWhileItIsBeingServed) {
    auto& first = head.addComponent<Mutator>();
    auto& second = head.addComponent<Mutator>();
    auto& third = head.addComponent<Mutator>();
    Mutator* added = nullptr;
    // Runs inside the first delivery, while second and third are still waiting for theirs.
    first.onPing = [&](Mutator& m) {
        added = &m.gameObject().addComponent<Mutator>();
        m.world().destroy(second);
        m.world().destroy(m.gameObject());
    };
    // The message reaches the components present when it was sent; destruction waits for the frame's end.
    EXPECT_EQ(head.sendMessage(Name("Ping")), 3);
    EXPECT_EQ(second.pings, 1);
    EXPECT_EQ(third.pings, 1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->pings, 0);
}

TEST(NameTest, InternsOnceAndComparesByIdentity) {
    Name a("KelvaneTestName");
    EXPECT_EQ(a, Name("KelvaneTestName"));
    EXPECT_FALSE(a == Name("KelvaneTestName2"));
    EXPECT_EQ(a.str(), "KelvaneTestName");
    EXPECT_EQ(Name::find("KelvaneTestName"), a);
    // find gives the empty Name for text not interned so far, so this string must not be made into
    // a Name elsewhere in the same program.
    EXPECT_TRUE(Name::find("KelvaneNeverInterned").empty());
    EXPECT_TRUE(Name().empty());
    EXPECT_EQ(Name(""), Name());
    EXPECT_EQ(Name().str(), "");
}

}  // namespace
}  // namespace Kelvane::Engine::Testing
