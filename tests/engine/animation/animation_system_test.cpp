// The animation system advances every active player exactly once per frame,
// in scene order, however players come and go: activated, deactivated,
// disabled, destroyed, cloned, re-activated, also by another player during
// the walk; with the system as the world's service (its kept list) and
// without it (a scan every frame).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/core/core.h"

namespace Kelvane::Engine {
namespace {

// Logs its object's name each time it is advanced, then runs `then`.
class AdvanceRecorder : public AnimationDriver {
    KLV_COMPONENT(AdvanceRecorder, AnimationDriver)
public:
    // Has to be set before the first frame, as advance() uses it unchecked. player() does that,
    // and the clone scenarios depend on a copied recorder writing to the same log.
    std::vector<std::string>* log = nullptr;
    std::function<void()> then;
    void advance(float) override {
        log->push_back(gameObject().name());
        // The member is emptied before the callable runs, so the action does not repeat on the
        // next frame. The callable lives in a temporary until the call ends, so it stays valid
        // whatever it does to this member.
        if (then) std::exchange(then, {})();  // once
    }
    static void describe(ClassBuilder<AdvanceRecorder>&) {}
};
KLV_DEFINE_COMPONENT(AdvanceRecorder)

using Names = std::vector<std::string>;

class PlayerWorld {
public:
    // The system is added to the world in both modes. Only with asService can players find it as a
    // service and report to it; without that it has to scan for them.
    explicit PlayerWorld(bool asService) {
        world.addSystem(animation);
        if (asService) world.setService<AnimationSystem>(&animation);
        // Objects without a player stand ahead of the players, so a scan has to pass over them and
        // a player's place in the scene differs from its place among the players.
        for (int i = 0; i < 20; ++i) world.createObject("Filler");
        player("A");
        player("B");
        player("C");
        // D hangs below a parent so that a scenario can switch it off through Holder without
        // touching D itself. Holder is created last, which puts D at the end of the order.
        GameObject& holder = world.createObject("Holder");
        player("D", &holder.transform());
    }
    // Members die in reverse order: log, animation, then world. Taking the service away first
    // keeps players that die with the world from reaching a system that is already gone.
    ~PlayerWorld() { world.setService<AnimationSystem>(nullptr); }

    AdvanceRecorder& player(const std::string& name, Transform* parent = nullptr) {
        auto& r = world.createObject(name, parent).addComponent<AdvanceRecorder>();
        r.log = &log;
        return r;
    }
    // Throws instead of returning null, so a mistyped path in a scenario fails with that path in
    // the message. The lookup has to reach inactive objects too, since scenarios switch A and B
    // back on through it.
    GameObject& get(const std::string& path) {
        GameObject* o = world.find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // For objects that carry a recorder, such as those from player() and their clones. Holder and
    // the fillers have none, and the result is dereferenced unchecked.
    AdvanceRecorder& recorder(const std::string& path) { return *get(path).getComponent<AdvanceRecorder>(); }
    void activate(const std::string& path, bool on) { get(path).setActive(on); }

    World world;
    AnimationSystem animation;
    Names log;
};

// One step of a scenario: `before` changes the world, the world steps once, and `advanced` must
// equal the whole log of that step. A missing, repeated or misplaced name therefore shows up as a
// difference.
struct Frame {
    std::function<void(PlayerWorld&)> before;
    Names advanced;  // in this order, each once
};
struct Scenario {
    const char* name;
    std::vector<Frame> frames;
};

const Names kAll{"A", "B", "C", "D"};
auto nothing = [](PlayerWorld&) {};

// Each row is a name and its frames, played one after another in a single world, so a later frame
// starts from what the earlier ones left behind. The table copies kAll and `nothing` while it is
// initialised, so both must stay defined above it.
const std::vector<Scenario> kScenarios = {
    {"Steady", {{nothing, kAll}, {nothing, kAll}}},
    {"DeactivatedThenReactivatedKeepsItsPlace",
     {{[](PlayerWorld& w) { w.activate("A", false); }, {"B", "C", "D"}},
      {nothing, {"B", "C", "D"}},
      {[](PlayerWorld& w) { w.activate("A", true); }, kAll},
      {nothing, kAll}}},
    {"OffAndOnBetweenTwoFrames",
     {{[](PlayerWorld& w) {
           // No frame runs between the two calls. B must be neither dropped, nor listed twice, nor
           // moved behind D.
           w.activate("B", false);
           w.activate("B", true);
       },
       kAll}}},
    {"ComponentDisabledThenEnabled",
     {{[](PlayerWorld& w) { w.recorder("C").setEnabled(false); }, {"A", "B", "D"}},
      {[](PlayerWorld& w) { w.recorder("C").setEnabled(true); }, kAll}}},
    {"ParentDeactivatedThenReactivated",
     {{[](PlayerWorld& w) { w.activate("Holder", false); }, {"A", "B", "C"}},
      {[](PlayerWorld& w) { w.activate("Holder", true); }, kAll}}},
    {"Destroyed", {{[](PlayerWorld& w) { w.world.destroy(w.get("B")); }, {"A", "C", "D"}}, {nothing, {"A", "C", "D"}}}},
    {"ClonedJoinsAtTheEnd",
     {{[](PlayerWorld& w) { w.world.instantiate(w.get("A")); }, {"A", "B", "C", "D", "A(Clone)"}},
      {nothing, {"A", "B", "C", "D", "A(Clone)"}}}},
    {"CloneOfAnInactivePlayerActivatedLater",
     {{[](PlayerWorld& w) {
           // The copy of an inactive object starts inactive, so neither A nor A(Clone) advances in
           // the first frame. The clone is then activated before A, yet A comes first in the last
           // frame: the order follows the scene, not the time of activation.
           w.activate("A", false);
           w.world.instantiate(w.get("A"));
       },
       {"B", "C", "D"}},
      {[](PlayerWorld& w) { w.activate("A(Clone)", true); }, {"B", "C", "D", "A(Clone)"}},
      {[](PlayerWorld& w) { w.activate("A", true); }, {"A", "B", "C", "D", "A(Clone)"}}}},
    {"OriginalDestroyedCloneGoesOn",
     {{[](PlayerWorld& w) {
           // The copy is taken while B still exists, and both calls come before the step. B is
           // already out of that frame's walk, while its clone takes part from the end of the
           // scene.
           w.world.instantiate(w.get("B"));
           w.world.destroy(w.get("B"));
       },
       {"A", "C", "D", "B(Clone)"}}}},
    {"NewPlayerCreated", {{[](PlayerWorld& w) { w.player("E"); }, {"A", "B", "C", "D", "E"}}}},
    // A destruction requested during the walk takes effect at the end of the frame.
    {"DestroyedByAnEarlierPlayerDuringTheWalk",
     {{[](PlayerWorld& w) { w.recorder("A").then = [&w] { w.world.destroy(w.get("C")); }; }, kAll},
      {nothing, {"A", "B", "D"}}}},
    {"DeactivatedByAnEarlierPlayerDuringTheWalk",
     {{[](PlayerWorld& w) { w.recorder("A").then = [&w] { w.activate("B", false); }; }, {"A", "C", "D"}},
      {[](PlayerWorld& w) { w.activate("B", true); }, kAll}}},
    {"ActivatedByAnEarlierPlayerWaitsAFrame",
     {{[](PlayerWorld& w) { w.activate("C", false); }, {"A", "B", "D"}},
      {[](PlayerWorld& w) { w.recorder("A").then = [&w] { w.activate("C", true); }; }, {"A", "B", "D"}},
      {nothing, kAll}}},
    {"CreatedByAPlayerDuringTheWalkWaitsAFrame",
     {{[](PlayerWorld& w) { w.recorder("B").then = [&w] { w.player("E"); }; }, kAll},
      {nothing, {"A", "B", "C", "D", "E"}}}},
};

// The bool picks the PlayerWorld mode, so each scenario runs against the kept list and against the
// scan and has to give the same log.
class AnimationSystemPlayers : public ::testing::TestWithParam<std::tuple<Scenario, bool>> {};

TEST_P(AnimationSystemPlayers, EachActivePlayerAdvancesOncePerFrameInSceneOrder) {
    const auto& [scenario, asService] = GetParam();
    PlayerWorld w(asService);
    for (std::size_t i = 0; i < scenario.frames.size(); ++i) {
        const Frame& frame = scenario.frames[i];
        frame.before(w);
        // Emptied ahead of each step, so the comparison covers one frame and not the sum of the
        // frames so far.
        w.log.clear();
        // The step length has no influence here, as the recorder ignores the time it is given.
        w.world.step(0.1);
        EXPECT_EQ(w.log, frame.advanced) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(, AnimationSystemPlayers,
                         ::testing::Combine(::testing::ValuesIn(kScenarios), ::testing::Bool()),
                         [](const auto& testCase) {
                             // Gives names such as Steady_Kept and Steady_Scanned. googletest
                             // accepts only letters, digits and underscores and wants each name
                             // unique, so a new scenario needs a name of its own in that form.
                             return std::string(std::get<0>(testCase.param).name) +
                                    (std::get<1>(testCase.param) ? "_Kept" : "_Scanned");
                         });

// The shipped players, whose own activation hooks must still report to the
// service: re-activated or cloned, each goes on advancing by one frame per
// frame.
AssetRef<AnimationClip> longLoop() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Run";
    // The loop is 100 s long and the test runs for less than a second, so the time does not wrap
    // and a difference between two readings equals the time played.
    clip->wrapMode = WrapMode::Loop;
    clip->curve("", AnimatedProperty::LocalPositionX, {{0, 0}, {100, 100}});
    return clip;
}

// Hides the different interfaces of the two players: `add` attaches one and starts the long clip,
// `time` reads how far that clip has got.
struct ShippedPlayer {
    const char* name;
    std::function<void(GameObject&)> add;
    std::function<float(GameObject&)> time;
};

const std::vector<ShippedPlayer> kShippedPlayers = {
    {"Animation",
     [](GameObject& o) {
         auto& a = o.addComponent<Animation>();
         a.setClip(longLoop());
         a.play();
     },
     [](GameObject& o) { return o.getComponent<Animation>()->state("Run")->time(); }},
    {"Animator",
     [](GameObject& o) {
         auto& a = o.addComponent<Animator>();
         a.addState("Run", longLoop());
         a.play("Run");
     },
     [](GameObject& o) { return o.getComponent<Animator>()->currentState()->time(); }},
};

class ShippedPlayers : public ::testing::TestWithParam<ShippedPlayer> {};

TEST_P(ShippedPlayers, ReactivatedAndClonedPlayersGoOnAdvancing) {
    const ShippedPlayer& kind = GetParam();
    // Runs with the service in place, because what is tested is whether the players' own
    // activation code still reports to it.
    PlayerWorld w(true);
    GameObject& original = w.world.createObject("Player");
    kind.add(original);
    // Returns how much clip time `o` gains over the given frames. At 0.1 s a frame, three frames
    // must give 0.3: a player listed twice would gain 0.6 and a forgotten one 0.
    auto framesAdvance = [&](GameObject& o, int frames) {
        float start = kind.time(o);
        for (int i = 0; i < frames; ++i) w.world.step(0.1);
        return kind.time(o) - start;
    };
    EXPECT_NEAR(framesAdvance(original, 3), 0.3f, 1e-4f);
    original.setActive(false);
    w.world.step(0.1);
    original.setActive(true);
    // The start time is read after the reactivation, so it makes no difference whether the player
    // resumed or started over. What counts is that it gains 0.1 per frame again.
    EXPECT_NEAR(framesAdvance(original, 2), 0.2f, 1e-4f);
    GameObject& clone = w.world.instantiate(original);
    // Read before the clone's frames, because those same two steps also move the original. It must
    // gain 0.2 of its own, which shows that the clone neither replaced it nor drove it a second
    // time.
    float originalBefore = kind.time(original);
    EXPECT_NEAR(framesAdvance(clone, 2), 0.2f, 1e-4f);
    EXPECT_NEAR(kind.time(original) - originalBefore, 0.2f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(, ShippedPlayers, ::testing::ValuesIn(kShippedPlayers),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace Kelvane::Engine
