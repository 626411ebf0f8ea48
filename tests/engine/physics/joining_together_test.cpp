// Many colliders coming to life at once (a loaded scene) go into Bullet's
// world together after their trees have come to life; until then, and after,
// rays, triggers and bodies find each of them where it is.
#include <functional>

#include "tests/engine/physics/physics_fixture.h"

namespace Kelvane::Engine::PhysicsTest {

// When it comes to life: casts along +z at x = 2 (the grid's second
// column), as a game component looking around would, then switches one
// collider off and moves another.
class ActOnActivation : public Component {
    KLV_COMPONENT(ActOnActivation, Component)
public:
    Collider* switchOff = nullptr;
    Collider* move = nullptr;
    std::optional<RaycastHit> hit;
    void onActivated() override {
        hit = PhysicsWorld::of(gameObject().world())->raycast(Ray{{2, 0, -5}, {0, 0, 1}});
        switchOff->setEnabled(false);
        move->transform().setPosition({-50, 0, 0});
    }
};

KLV_DEFINE_COMPONENT(ActOnActivation)

namespace {

class JoiningTogether : public PhysicsFixture {
protected:
    static constexpr int kColumns = 20;
    static constexpr int kRows = 10;  // 200 boxes in a row-by-row grid, two metres apart

    // The grid, built detached and brought to life as one scene; every
    // tenth box is a trigger with a probe. `last` is made after the grid.
    void joinGrid(GameObject* last = nullptr, const std::function<void()>& beforeLife = {}) {
        std::vector<GameObject*> roots;
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                GameObject& o = world.createDetached("Box" + std::to_string(boxes.size()));
                o.transform().setPosition(cell(column, row));
                auto& c = o.addComponent<BoxCollider>();
                c.isTrigger = boxes.size() % 10 == 0;
                if (c.isTrigger) o.addComponent<TriggerProbe>();
                boxes.push_back(&c);
                roots.push_back(&o);
            }
        if (last) roots.push_back(last);
        if (beforeLife) beforeLife();
        world.addToScene(roots);
    }
    static Vec3 cell(int column, int row) {
        return {2.0f * static_cast<float>(column), 0, 2.0f * static_cast<float>(row)};
    }

    // Casts down onto every box: each non-trigger box is the first thing hit,
    // at its top face; triggers let the ray through to the ground (none).
    void expectEachBoxHitFromAbove(const char* when) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Vec3 at = boxes[i]->transform().position();
            auto hit = physics.raycast(Ray{at + Vec3(0, 10, 0), {0, -1, 0}});
            if (boxes[i]->isTrigger) {
                EXPECT_FALSE(hit) << when << ", box " << i;
                continue;
            }
            ASSERT_TRUE(hit) << when << ", box " << i;
            EXPECT_EQ(hit->collider.get(), boxes[i]) << when << ", box " << i;
            EXPECT_NEAR(hit->distance, 9.5f, 1e-4f) << when << ", box " << i;
        }
    }

    std::vector<BoxCollider*> boxes;
};

TEST_F(JoiningTogether, EveryColliderIsHitWhereItIsAtOnceAfterMovesAndAfterSteps) {
    joinGrid();
    EXPECT_EQ(physics.colliderCount(), boxes.size());
    expectEachBoxHitFromAbove("at once");
    // A ray of unbounded length runs as far as the farthest of them.
    auto far = physics.raycast(Ray{cell(kColumns - 1, 0) + Vec3(0, 0, -1000), {0, 0, 1}});
    ASSERT_TRUE(far);
    EXPECT_EQ(far->collider.get(), boxes[kColumns - 1]);
    frames(2);
    expectEachBoxHitFromAbove("after two steps");

    // Moved, taken out and brought back, each in a different way.
    boxes[1]->transform().setPosition({-50, 0, 0});
    boxes[2]->gameObject().setActive(false);
    boxes[3]->setEnabled(false);
    boxes[3]->setEnabled(true);
    auto moved = physics.raycast(Ray{{-50, 10, 0}, {0, -1, 0}});
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->collider.get(), boxes[1]);
    EXPECT_FALSE(physics.raycast(Ray{cell(2, 0) + Vec3(0, 10, 0), {0, -1, 0}}));
    boxes[2]->gameObject().setActive(true);
    frames(1);
    expectEachBoxHitFromAbove("after the moves");
}

TEST_F(JoiningTogether, AHookRunningWhileTheSceneComesToLifeCastsSwitchesOffAndMoves) {
    GameObject& actor = world.createDetached("Actor");
    auto& act = actor.addComponent<ActOnActivation>();
    joinGrid(&actor, [&] {
        act.switchOff = boxes[5];
        act.move = boxes[6];
    });
    // The boxes before it in the scene were alive when it cast.
    ASSERT_TRUE(act.hit);
    EXPECT_EQ(act.hit->collider.get(), boxes[1]);
    EXPECT_NEAR(act.hit->distance, 4.5f, 1e-4f);
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_FALSE(physics.raycast(Ray{cell(5, 0) + Vec3(0, 10, 0), {0, -1, 0}})) << "frame " << frame;
        EXPECT_FALSE(physics.raycast(Ray{cell(6, 0) + Vec3(0, 10, 0), {0, -1, 0}})) << "frame " << frame;
        auto moved = physics.raycast(Ray{{-50, 10, 0}, {0, -1, 0}});
        ASSERT_TRUE(moved) << "frame " << frame;
        EXPECT_EQ(moved->collider.get(), boxes[6]);
        frames(1);
    }
    EXPECT_EQ(physics.colliderCount(), boxes.size() - 1);
    world.unloadScene();
    EXPECT_EQ(physics.colliderCount(), 0u);
    EXPECT_FALSE(physics.raycast(Ray{cell(1, 0) + Vec3(0, 10, 0), {0, -1, 0}}));
}

TEST_F(JoiningTogether, TriggersThatJoinedTogetherReportABodyFallingThroughEach) {
    joinGrid();
    std::vector<SphereCollider*> stones;
    for (std::size_t i = 0; i < boxes.size(); i += 10) {
        SphereCollider& stone =
            ball("Stone" + std::to_string(i), boxes[i]->transform().position() + Vec3(0, 3, 0), 0.2f);
        stone.gameObject().addComponent<RigidBody>();
        stones.push_back(&stone);
    }
    frames(100);
    for (std::size_t i = 0; i < boxes.size(); i += 10) {
        const auto* probe = boxes[i]->gameObject().getComponent<TriggerProbe>();
        ASSERT_EQ(probe->entered.size(), 1u) << "trigger " << i;
        EXPECT_EQ(probe->entered[0].get(), stones[i / 10]) << "trigger " << i;
    }
}

}  // namespace
}  // namespace Kelvane::Engine::PhysicsTest
