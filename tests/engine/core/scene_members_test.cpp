// Lists of active components kept between frames: members told by a watcher
// of activations join in scene order without a scan, leave when they end,
// and the list always reads what a scan of the scene would give.
#include <memory>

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

}  // namespace
}  // namespace Kelvane::Engine::Testing
