/*
 * Steps worlds in frames of a sixtieth of a second and checks how many particles a system holds,
 * where they are and how they look. Some tests call play and look at the burst at once; the others
 * just step the world, and the system starts by itself. Ranges with equal ends, such as {0.5,
 * 0.5}, take the chance out of a value so that exact times and distances can be expected.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/core.h"

namespace Kelvane::Engine {
namespace {

constexpr double kFrame = 1.0 / 60;

class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystem& make(const char* name = "Effect") {
        GameObject& o = world.createObject(name);
        // Away from the origin, so particles that ignored the emitter's position would be noticed.
        o.transform().setPosition({1, 2, 3});
        return o.addComponent<ParticleSystem>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    World world;
};

TEST_F(ParticleSystemTest, BurstAtStartLivesItsLifetimeInScaledTime) {
    ParticleSystem& p = make();
    p.bursts = {{0, 12}};
    p.startLifetime = {0.5f, 0.5f};
    p.play();
    EXPECT_EQ(p.particles().size(), 12u) << "a burst at time 0 is there the moment the system starts";

    struct Case {
        float timeScale;
        int frames;
        bool alive;
    };
    // Half speed doubles the lifetime in frames; a pause stops it.
    const Case cases[] = {{0.5f, 50, true}, {0.0f, 200, true}, {0.5f, 12, false}};
    // The cases run on one system, so ages add up: 50 frames at half speed make 0.417 s of the 0.5
    // s lifetime, the pause adds nothing, and 12 more frames bring 0.517 s, past the end.
    for (const Case& c : cases) {
        world.time().setTimeScale(c.timeScale);
        frames(c.frames);
        EXPECT_EQ(!p.particles().empty(), c.alive) << "after " << c.frames << " frames at " << c.timeScale;
    }
}

// Of a burst with lifetimes spread out, those still younger than their
// lifetime are kept, in the order they were made.
TEST_F(ParticleSystemTest, ParticlesOutlivingTheirLifetimeLeaveAndTheRestKeepTheirOrder) {
    ParticleSystem& p = make();
    p.bursts = {{0, 40}};
    p.startLifetime = {0.05f, 0.5f};
    p.play();
    // Lifetimes are noted before the first step, while the whole burst is still there and in the
    // order it was made.
    std::vector<float> lifetimes;
    for (const Particle& q : p.particles()) lifetimes.push_back(q.lifetime);
    // Summed from the world's own deltaTime, so the expected age follows the same clock as the
    // simulation rather than a separate frame / 60.
    float age = 0;
    int partly = 0;  // frames with some gone and some left
    for (int frame = 1; frame <= 40; ++frame) {
        world.step(kFrame);
        age += world.time().deltaTime();
        std::vector<float> alive, expected;
        for (const Particle& q : p.particles()) alive.push_back(q.lifetime);
        for (float lifetime : lifetimes)
            if (age < lifetime) expected.push_back(lifetime);
        EXPECT_EQ(alive, expected) << "frame " << frame;
        partly += !alive.empty() && alive.size() < lifetimes.size();
    }
    // Guards against a burst that vanishes all at once, which could not show the order being kept.
    // Lifetimes of 0.05 to 0.5 s end between about frame 3 and frame 30, well before the 40 frames
    // are over.
    EXPECT_GT(partly, 10);
    EXPECT_TRUE(p.particles().empty());
}

TEST_F(ParticleSystemTest, ParticlesMoveStartingAtTheEmitterAndFallWithGravity) {
    ParticleSystem& p = make();
    p.bursts = {{0, 20}};
    p.startSpeed = {3, 3};
    p.coneAngle = 0;  // straight along the object's forward axis (+z)
    p.gravityModifier = 1;
    p.startLifetime = {5, 5};
    p.play();
    // Stops here on a wrong count, because the loops below would pass on an empty list.
    ASSERT_EQ(p.particles().size(), 20u);
    for (const Particle& q : p.particles()) EXPECT_NEAR(glm::length(q.position - Vec3(1, 2, 3)), 0, 1e-4f);
    frames(60);
    for (const Particle& q : p.particles()) {
        EXPECT_NEAR(q.position.z, 3 + 3.0f, 0.05f) << "three units a second forward";
        // One second of fall gives 2 - 4.905 = -2.905. The tolerance is wider than for z because
        // summing the fall frame by frame can differ from the exact curve by about 9.81 / 120 =
        // 0.08.
        EXPECT_NEAR(q.position.y, 2 - 0.5f * 9.81f, 0.2f) << "falls half g t² in a second";
    }
}

TEST_F(ParticleSystemTest, RateEmitsAlongTheCycleAndLoopsWhenAskedUpToTheCap) {
    struct Case {
        bool looping;
        int maxParticles;
        int seconds;
        std::size_t expected;
    };
    // 30 a second over a 1 s cycle with 10 s lifetimes.
    const Case cases[] = {{false, 1000, 3, 30}, {true, 1000, 3, 90}, {true, 40, 3, 40}};
    // Without looping, one cycle gives 30 * 1 = 30; three looped cycles give 90, or 40 where the
    // cap holds them back. No particle dies within the 3 s, so the number alive equals the number
    // emitted.
    for (const Case& c : cases) {
        World w;
        GameObject& o = w.createObject("Smoke");
        auto& p = o.addComponent<ParticleSystem>();
        p.rateOverTime = 30;
        p.looping = c.looping;
        p.maxParticles = c.maxParticles;
        p.startLifetime = {10, 10};
        for (int i = 0; i < c.seconds * 60; ++i) w.step(kFrame);
        // One particle either way is allowed, as rounding can move an emission across a frame
        // boundary.
        EXPECT_NEAR(static_cast<double>(p.particles().size()), static_cast<double>(c.expected), 1.0)
            << "looping " << c.looping << " cap " << c.maxParticles;
        EXPECT_EQ(p.isEmitting(), c.looping);
    }
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheParticlesAge) {
    ParticleSystem& p = make();
    p.startSize = 1;
    p.endSize = 3;
    p.startColor = {1, 0, 0, 1};
    p.endColor = {0, 0, 1, 0};
    // A particle made by hand is enough, since size and colour depend on age / lifetime, here 1 /
    // 2. The size is then 1 + (3 - 1) * 0.5 = 2.
    Particle half;
    half.lifetime = 2;
    half.age = 1;
    EXPECT_FLOAT_EQ(p.sizeOf(half), 2);
    Color c = p.colorOf(half);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST_F(ParticleSystemTest, DestroyStopActionRemovesTheObjectOnceTheLastParticleIsGone) {
    ParticleSystem& p = make("Burst");
    p.bursts = {{0, 5}};
    p.startLifetime = {0.2f, 0.2f};
    p.duration = 0.1f;
    ParticleSystem& kept = make("Kept");
    kept.bursts = {{0, 5}};
    kept.startLifetime = {0.2f, 0.2f};
    kept.duration = 0.1f;
    p.setStopAction(ParticleSystem::StopAction::Destroy);
    // Six frames are 0.1 s: the cycle is ending, but the particles have lived half of their 0.2 s.
    // Twelve more reach 0.3 s, when both the cycle and the particles are over.
    frames(6);
    EXPECT_TRUE(world.find("Burst")) << "still alive while its particles live";
    frames(12);
    EXPECT_FALSE(world.find("Burst"));
    EXPECT_TRUE(world.find("Kept")) << "stop action None keeps the object";
}

TEST_F(ParticleSystemTest, EffectsDrawFromTheirOwnGeneratorNotTheWorlds) {
    World a, b;
    a.random().seed(7);
    b.random().seed(7);
    GameObject& o = a.createObject("Sparks");
    auto& p = o.addComponent<ParticleSystem>();
    p.bursts = {{0, 50}};
    p.startSpeed = {1, 5};
    a.step(kFrame);
    b.step(kFrame);
    // Both worlds have the same seed and the same single step, so the next numbers match only
    // while the 50 random speeds take nothing from the world's generator.
    EXPECT_EQ(a.random().range(0, 1000000), b.random().range(0, 1000000));
}

}  // namespace
}  // namespace Kelvane::Engine
