// Collider fields assigned in code are read again at the next physics step
// (and not before), for the collider written only: clones, colliders that
// leave before the step and mesh colliders whose triangles other components
// give included.
#include <functional>

#include "engine/render/renderer.h"
#include "tests/engine/physics/physics_fixture.h"

namespace Kelvane::Engine::PhysicsTest {
namespace {

using ColliderWrites = PhysicsFixture;

struct FieldCase {
    const char* name;
    std::function<Collider&(GameObject&)> make;  // on an object at (0, 0, 10)
    std::function<void(Collider&)> write;
    float before, after;  // distance of a ray along +z from `from`; < 0: no hit
    // Set where a ray through the centre can't tell the shapes apart: cube and sphere both begin
    // 0.5 before it. The point (0.45, 0.45) is within the cube's face but 0.64 from the axis,
    // outside a sphere of radius 0.5.
    Vec3 from{0, 0, 0};
};
// GoogleTest finds this through the argument's namespace and prints a case by its name instead of
// as raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class ColliderFields : public PhysicsFixture, public ::testing::WithParamInterface<FieldCase> {
protected:
    // Gives -1 for a miss, which no real distance can equal, so hits and misses go through the
    // same comparison.
    float distanceAlongZ(Vec3 from = {0, 0, 0}) {
        auto hit = castForward(from);
        return hit ? hit->distance : -1.0f;
    }
};

TEST_P(ColliderFields, AWriteInCodeIsReadAtTheNextStep) {
    GameObject& o = world.createObject("Target");
    o.transform().setPosition({0, 0, 10});
    Collider& c = GetParam().make(o);
    frames(1);
    const Vec3 from = GetParam().from;
    EXPECT_NEAR(distanceAlongZ(from), GetParam().before, 1e-3f);
    GetParam().write(c);
    EXPECT_NEAR(distanceAlongZ(from), GetParam().before, 1e-3f) << "read before the step";
    frames(1);
    EXPECT_NEAR(distanceAlongZ(from), GetParam().after, 1e-3f);
}

// The written-out Collider& matters: a deduced return type would drop the reference, and the tests
// have to write to the collider on the object itself.
template <class C>
std::function<Collider&(GameObject&)> plain() {
    return [](GameObject& o) -> Collider& { return o.addComponent<C>(); };
}
// The height only shows in the distance if the capsule lies along the ray: half of 2 gives 9.0,
// half of 6 gives 7.0.
Collider& capsuleAlongZ(GameObject& o) {
    auto& c = o.addComponent<CapsuleCollider>();
    c.direction = 2;
    return c;
}
// The MeshCollider is given no mesh name of its own and takes the Renderer's; the case then writes
// to the Renderer only.
Collider& meshFromRenderer(GameObject& o) {
    o.addComponent<Renderer>().mesh = "cube";
    return o.addComponent<MeshCollider>();
}

// Hit distances are 10 less the half extent facing the ray. A box 5 deep begins at 10 - 2.5 = 7.5,
// and so does a unit box centred 2 nearer, at 8 - 0.5. A capsule turned to lie along z shows half
// its height, 1, instead of its radius, 0.5. The cast ignores triggers, and a mesh collider
// without a mesh has nothing to hit, hence -1.
INSTANTIATE_TEST_SUITE_P(
    Fields, ColliderFields,
    ::testing::Values(FieldCase{"BoxSize", plain<BoxCollider>(),
                                [](Collider& c) {
                                    static_cast<BoxCollider&>(c).size = {1, 1, 5};
                                },
                                9.5f, 7.5f},
                      FieldCase{"BoxCenter", plain<BoxCollider>(),
                                [](Collider& c) {
                                    c.center = {0, 0, -2};
                                },
                                9.5f, 7.5f},
                      FieldCase{"Trigger", plain<BoxCollider>(), [](Collider& c) { c.isTrigger = true; }, 9.5f, -1.0f},
                      FieldCase{"SphereRadius", plain<SphereCollider>(),
                                [](Collider& c) { static_cast<SphereCollider&>(c).radius = 2; }, 9.5f, 8.0f},
                      FieldCase{"CapsuleDirection", plain<CapsuleCollider>(),
                                [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = 2; }, 9.5f, 9.0f},
                      FieldCase{"CapsuleHeight", capsuleAlongZ,
                                [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 6; }, 9.0f, 7.0f},
                      FieldCase{"CapsuleRadius", plain<CapsuleCollider>(),
                                [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 1; }, 9.5f, 9.0f},
                      FieldCase{"MeshName", plain<MeshCollider>(),
                                [](Collider& c) { static_cast<MeshCollider&>(c).mesh = "cube"; }, -1.0f, 9.5f},
                      FieldCase{"RendererMeshInPlace", meshFromRenderer,
                                [](Collider& c) { c.gameObject().getComponent<Renderer>()->mesh = "sphere"; }, 9.5f,
                                -1.0f, Vec3(0.45f, 0.45f, 0)}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ColliderWrites, ACloneAndItsOriginalEachReadTheirOwnWrites) {
    BoxCollider& original = box("Original", {0, 0, 10});
    BoxCollider& clone =
        *world.instantiate(original.gameObject(), {0, 3, 10}, Quat{1, 0, 0, 0}).getComponent<BoxCollider>();
    frames(1);
    clone.size = {1, 1, 5};
    frames(1);
    EXPECT_NEAR(castForward({0, 0, 0})->distance, 9.5f, 1e-4f);
    EXPECT_NEAR(castForward({0, 3, 0})->distance, 7.5f, 1e-4f);
    original.size = {1, 1, 3};
    // A value copied from another collider's field counts as a write like any other. Both are read
    // at the same step and give 10 - 1.5 = 8.5.
    clone.size = original.size;
    frames(1);
    EXPECT_NEAR(castForward({0, 0, 0})->distance, 8.5f, 1e-4f);
    EXPECT_NEAR(castForward({0, 3, 0})->distance, 8.5f, 1e-4f);
}

TEST_F(ColliderWrites, AColliderWrittenThenGoneBeforeTheStepLeavesTheOthersAsRead) {
    BoxCollider& gone = box("Gone", {0, 0, 10});
    BoxCollider& off = box("Off", {0, 3, 10});
    BoxCollider& stays = box("Stays", {0, 6, 10});
    frames(1);
    gone.size = {1, 1, 5};
    off.size = {1, 1, 5};
    stays.size = {1, 1, 5};
    // All three writes are waiting when one collider is destroyed and another disabled; the step
    // has to pass over those two and still read the third.
    world.destroy(gone.gameObject());
    off.setEnabled(false);
    frames(1);
    EXPECT_FALSE(castForward({0, 0, 0}));
    EXPECT_FALSE(castForward({0, 3, 0}));
    EXPECT_NEAR(castForward({0, 6, 0})->distance, 7.5f, 1e-4f);
    // No step comes before the next cast: joining again reads the size written earlier, 10 - 2.5 =
    // 7.5.
    off.setEnabled(true);
    EXPECT_NEAR(castForward({0, 3, 0})->distance, 7.5f, 1e-4f) << "read whole on its return";
}

// A turning object's world scale wobbles in its last digits and its shape is
// kept then; a real change of scale, even a small one, is still read.
TEST_F(ColliderWrites, ASmallRescaleOfATurningObjectIsRead) {
    BoxCollider& wall = box("Wall", {0, 0, 1000}, {1, 1, 1000});
    for (int i = 0; i < 10; ++i) {
        wall.transform().setRotation(Math::angleAxis(7.0f * static_cast<float>(i), Vec3(0, 0, 1)));
        frames(1);
        EXPECT_NEAR(castForward({0, 0, 0})->distance, 500.0f, 1e-3f);
    }
    // The wall's length makes the small change visible: half of 1000 · 1.0002 is 500.1, so the
    // near face moves by 0.1, a hundred times the tolerance.
    wall.transform().setLocalScale({1, 1, 1.0002f});
    frames(1);
    EXPECT_NEAR(castForward({0, 0, 0})->distance, 499.9f, 1e-3f);
}

}  // namespace
}  // namespace Kelvane::Engine::PhysicsTest
