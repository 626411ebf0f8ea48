// Lists of active components kept between frames: members told by a watcher
// of activations join in scene order without a scan, leave when they end,
// and the list always reads what a scan of the scene would give.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_members.h"
#include "tests/engine/core/core_fixtures.h"

namespace Kelvane::Engine::Testing {
namespace {

class Mark : public Component {
    KLV_COMPONENT(Mark, Component)
};
KLV_DEFINE_COMPONENT(Mark)

struct MarkWatcher : ActivationWatcher {
    SceneMembers<Mark> marks;
    int told = 0;
    void componentActivated(Component& c) override {
        ++told;
        if (auto* m = componentAs<Mark>(&c)) marks.join(*m);
    }
};

// What a scan gives: active, enabled marks in scene order.
std::vector<Mark*> scanned(const World& world) {
    std::vector<Mark*> out;
    for (Mark* m : world.findObjectsOfType<Mark>())
        if (m->isActiveAndEnabled() && !m->gameObject().destroyPending()) out.push_back(m);
    return out;
}

std::vector<Mark*> listed(const SceneMembers<Mark>& list) {
    std::vector<Mark*> out;
    for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list.at(i));
    return out;
}

TEST_F(WorldTest, KeptMembersJoinInSceneOrderAndLeaveWithoutAScan) {
    auto watcher = std::make_shared<MarkWatcher>();
    world.watchActivations(watcher);
    SceneMembers<Mark>& list = watcher->marks;
    GameObject& a = world.createObject("A");
    GameObject& b = world.createObject("B");
    GameObject& c = world.createObject("C", &a.transform());
    Mark& ma = a.addComponent<Mark>();
    b.addComponent<Mark>();
    c.addComponent<Mark>();
    // A second mark on A, attached after C's: scene order is A's two, then B, then C.
    Mark& ma2 = a.addComponent<Mark>();
    EXPECT_TRUE(list.update(world));  // the first update scans once
    EXPECT_EQ(listed(list), scanned(world));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at(1), &ma2);

    // Each change, then the list against a scan, never scanning itself.
    const std::vector<std::function<void()>> changes = {
        [&] { b.setActive(false); },
        [&] { b.setActive(true); },   // back between A's marks and C
        [&] { a.setActive(false); },  // A and its child C leave
        [&] {
            a.setActive(true);
            a.setActive(false);
            a.setActive(true);  // joined three times over: listed once
        },
        [&] { ma.setEnabled(false); },
        [&] { ma.setEnabled(true); },
        [&] { world.createObject("D").addComponent<Mark>(); },
        [&] { world.destroy(c); },  // asked to be destroyed: gone at once
        [&] { frames.step(); },     // and freed
        [&] {
            world.instantiate(a, {1, 0, 0}, kIdentity);
        },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE("change " + std::to_string(i));
        changes[i]();
        EXPECT_FALSE(list.update(world));
        EXPECT_EQ(listed(list), scanned(world));
    }
    EXPECT_EQ(list.size(), 6u);  // A's two, B, D, the clone's two
    EXPECT_GT(watcher->told, 0);

    // A watcher that is gone is forgotten; the world goes on.
    watcher.reset();
    world.createObject("E").addComponent<Mark>();
    frames.step();
}

// An update looks for members gone only when something may have left since
// its last look: after steady updates, each way of leaving is still seen at
// the next update, however long the list stood.
TEST(SceneMembers, AMemberLeavingAfterSteadyUpdatesIsDroppedAtTheNext) {
    struct Leave {
        const char* what;
        std::function<void(World&, GameObject& parent, GameObject& child, Mark& mark)> leave;
    };
    const std::vector<Leave> leaves = {
        {"disabled", [](World&, GameObject&, GameObject&, Mark& m) { m.setEnabled(false); }},
        {"its object turned off", [](World&, GameObject&, GameObject& child, Mark&) { child.setActive(false); }},
        {"a parent turned off", [](World&, GameObject& parent, GameObject&, Mark&) { parent.setActive(false); }},
        {"its object destroyed", [](World& w, GameObject&, GameObject& child, Mark&) { w.destroy(child); }},
        // These two leave once torn down, at the end of the frame.
        {"a parent destroyed",
         [](World& w, GameObject& parent, GameObject&, Mark&) {
             w.destroy(parent);
             FrameDriver(w).step();
         }},
        {"itself destroyed",
         [](World& w, GameObject&, GameObject&, Mark& m) {
             w.destroy(m);
             FrameDriver(w).step();
         }},
        {"destroyed and freed",
         [](World& w, GameObject&, GameObject& child, Mark&) {
             w.destroy(child);
             FrameDriver(w).step();
         }},
    };
    for (const Leave& l : leaves) {
        SCOPED_TRACE(l.what);
        World world;
        auto watcher = std::make_shared<MarkWatcher>();
        world.watchActivations(watcher);
        GameObject& keeper = world.createObject("Keeper");
        keeper.addComponent<Mark>();
        GameObject& parent = world.createObject("Parent");
        GameObject& child = world.createObject("Child", &parent.transform());
        Mark& mark = child.addComponent<Mark>();
        SceneMembers<Mark>& list = watcher->marks;
        list.update(world);
        for (int i = 0; i < 3; ++i) {
            FrameDriver(world).step();
            EXPECT_FALSE(list.update(world));
        }
        const std::uint64_t version = list.version();
        ASSERT_EQ(list.size(), 2u);
        l.leave(world, parent, child, mark);
        EXPECT_FALSE(list.update(world));
        EXPECT_EQ(listed(list), scanned(world));
        EXPECT_EQ(list.size(), 1u);
        EXPECT_GT(list.version(), version);
    }
}

// A list kept across a world's end, asked next by a new world in the same
// place, holds none of the old world's members.
TEST(SceneMembers, AWorldEndedDropsItsMembersForTheNextInItsPlace) {
    std::optional<World> world;
    world.emplace();
    SceneMembers<Mark> list;
    world->createObject("A").addComponent<Mark>();
    list.update(*world);
    list.update(*world);
    ASSERT_EQ(list.size(), 1u);
    world.reset();
    world.emplace();
    list.update(*world);
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(listed(list), scanned(*world));
}

}  // namespace
}  // namespace Kelvane::Engine::Testing
