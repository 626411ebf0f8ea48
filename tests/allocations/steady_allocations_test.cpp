// Steady play allocates nothing: once lists, stores and pools have grown,
// repeating what came before (a clone spent and made again, a shot that
// kills) takes no memory from the heap. Counted by this program's own
// operator new (counted_allocations.cpp).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/audio/headless_audio_backend.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "game/flow/game_controller.h"
#include "game/flow/register_game_classes.h"
#include "game/player/player.h"
#include "game/player/weapon.h"
#include "game/targets/destroyable.h"
#include "tests/allocations/counted_allocations.h"

namespace Kelvane::Test {
namespace {

using namespace Engine;

// Allocations made by `times` repeats of `repeat`, after `warmUps` repeats.
long long allocationsOf(int warmUps, int times, const std::function<void()>& repeat) {
    for (int i = 0; i < warmUps; ++i) repeat();
    const long long before = heapAllocations();
    for (int i = 0; i < times; ++i) repeat();
    return heapAllocations() - before;
}

// A spent clone is made new for the next clone even while references to it
// remain, and those references keep reading empty. The clone has a child,
// so its sweep also has children to let go of.
TEST(SteadyAllocations, ACloneSpentAndMadeAgainWhileReferencesToItRemain) {
    World world;
    GameObject& templ = world.createDetached("Spark");
    world.createDetached("Glow", &templ.transform());
    std::vector<Ref<GameObject>> spent(8);
    std::vector<const GameObject*> spentAt(8);
    int made = 0, sameMemory = 0;
    bool refsReadEmpty = true;
    const long long allocations = allocationsOf(50, 200, [&] {
        GameObject& clone = world.instantiate(templ);
        const std::size_t i = static_cast<std::size_t>(made++) % spent.size();
        sameMemory += spentAt[i] == &clone;
        refsReadEmpty = refsReadEmpty && !spent[i];
        spent[i].reset(&clone);
        spentAt[i] = &clone;
        world.destroy(clone);
        world.step(1.0 / 60);
    });
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(sameMemory, 200);  // the references were to the clone now living there
    EXPECT_TRUE(refsReadEmpty);
    for (const Ref<GameObject>& r : spent) EXPECT_FALSE(r);
}

RuntimeOptions contentOptions() {
    RuntimeOptions o;
    o.contentRoot = KELVANE_SOURCE_DIR "/content";
    return o;
}

// Allocations of the frames that begin and end while `holds` does, from the
// first such frame on, after `warmUps` of them; `frames` tells how many were
// counted.
long long allocationsWhile(Runtime& runtime, const std::function<bool()>& holds, int warmUps, int& frames) {
    for (int i = 0; i < 1200 && !holds(); ++i) runtime.driver().step();
    long long allocations = 0;
    frames = 0;
    for (int i = 0; holds() && i < 1200; ++i) {
        const long long before = heapAllocations();
        runtime.driver().step();
        if (!holds()) break;
        if (i < warmUps) continue;
        allocations += heapAllocations() - before;
        ++frames;
    }
    return allocations;
}

// The demo level's ride to its first waypoint: the camera's route and
// animation, the health bars turned to it, the interface, every frame hook.
// The first 90 frames of the ride ask the interface for the first time
// whether the pointer is over it.
TEST(SteadyAllocations, RidingAllocatesNothing) {
    registerGameClasses();
    Runtime runtime(contentOptions());
    ASSERT_TRUE(runtime.loadScene("Demo"));
    auto* controller = runtime.world().findObjectOfType<KLVGameController>();
    ASSERT_NE(controller, nullptr);
    int frames = 0;
    const long long allocations = allocationsWhile(
        runtime, [&] { return controller->playerMoving; }, 90, frames);
    EXPECT_GT(frames, 30);
    EXPECT_EQ(allocations, 0) << "over " << frames << " frames";
}

// The shooting range with the controller's own loop off: each shot kills a
// board with one hit point left, and the board is revived and stands a
// frame before the next, so hit and death effects end as new ones begin.
class ShootingRange : public ::testing::Test {
protected:
    Runtime runtime{contentOptions()};
    KLVGameController* controller = nullptr;
    KLVPlayer* player = nullptr;
    KLVDestroyable* board = nullptr;
    Vec3 cameraPosition{0};
    Quat cameraRotation = kIdentity;
    int kills = 0;

    void SetUp() override {
        registerGameClasses();
        ASSERT_TRUE(runtime.loadScene("ShootingRange"));
        runtime.driver().run(120);  // the start delay, the ride to the first waypoint
        World& world = runtime.world();
        controller = world.findObjectOfType<KLVGameController>();
        ASSERT_NE(controller, nullptr);
        player = controller->playerObject.get();
        GameObject* target = world.find("Targets/Board1");
        ASSERT_TRUE(player && target);
        board = target->getComponent<KLVDestroyable>();
        ASSERT_TRUE(board && player->currentWeapon());
        board->itemDrops.clear();  // a drop is a new object each time
        // The record of sounds played grows up to its bound and then counts
        // the rest; a small bound is reached in the warm-up.
        runtime.audioBackend().setPlayLimit(16);
        controller->setEnabled(false);
        Camera* camera = Camera::main(world);
        ASSERT_NE(camera, nullptr);
        cameraPosition = camera->transform().position();
        cameraRotation = camera->transform().rotation();
    }

    // The board up with one hit point, the aim on it, the weapon ready.
    void ready() {
        if (!board->gameObject().activeSelf()) {
            board->isDead = false;
            board->gameObject().setActive(true);
        }
        board->health = 1;
        player->currentRecoil = Vec3(0);
        Camera* camera = Camera::main(runtime.world());
        camera->transform().setPositionAndRotation(cameraPosition, cameraRotation);
        player->aimPosition = camera->worldToScreenPoint(board->transform().position());
        KLVWeapon& weapon = *player->currentWeapon();
        weapon.ammoCount = 100;
        weapon.fireRateCount = weapon.fireRate;
    }

    void shootAfterAFrame() {
        ready();
        runtime.driver().step();
        ready();
        controller->Shoot(player);
        runtime.driver().step();
        if (board->isDead) ++kills;
    }
};

TEST_F(ShootingRange, ShotsThatKillAllocateNothingOnceEffectsEndAsTheyBegin) {
    // 200 shots go past the first effects' end.
    const long long allocations = allocationsOf(200, 300, [&] { shootAfterAFrame(); });
    EXPECT_EQ(kills, 500);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace Kelvane::Test
