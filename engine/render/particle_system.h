#pragma once
// A particle emitter for sparks, muzzle flashes, dust, smoke and explosions.
// Particles start at the object's position (within `radius`, in a cone of
// `coneAngle` degrees around its forward axis, 180 for every direction),
// move in world space with a random speed from `startSpeed` (min, max) and
// fall with `gravityModifier` × standard gravity; each lives a random time
// from `startLifetime` (min, max), growing or shrinking from `startSize` to
// `endSize` and fading from `startColor` to `endColor` over its life.
//
// An emission cycle lasts `duration` seconds: `rateOverTime` particles a
// second all along, plus every burst at its time in the cycle. A looping
// system starts the next cycle at once; another stops emitting and, once its
// last particle is gone, does its `stopAction` ("None", or "Destroy" its
// object). Time is the world's scaled time: slow motion slows the particles
// and a pause freezes them.
//
// `blending` "Additive" adds light (sparks, flashes); "Alpha" covers what is
// behind (smoke, dust). Random draws come from the system's own generator,
// so effects never change the game's random sequence.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace Kelvane::Engine {

struct ParticleBurst {
    float time = 0;
    int count = 10;

    static void describe(RecordBuilder<ParticleBurst>& r);
};

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Component {
    KLV_COMPONENT(ParticleSystem, Component)
public:
    enum class Blending { Additive, Alpha };
    enum class StopAction { None, Destroy };

    // The most particles one system may keep or emit at once (authored
    // values above are refused by the loader).
    static constexpr int kMaxParticleLimit = 100000;
    static constexpr int kMaxBursts = 256;

    float duration = 1;
    bool looping = false;
    bool playOnAwake = true;
    int maxParticles = 500;
    float rateOverTime = 0;
    std::vector<ParticleBurst> bursts;
    Vec2 startLifetime{1, 1};
    Vec2 startSpeed{2, 4};
    float startSize = 0.2f;
    float endSize = 0.2f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float gravityModifier = 0;
    float radius = 0;
    float coneAngle = 180;

    Blending blending() const { return blending_ == "Alpha" ? Blending::Alpha : Blending::Additive; }
    void setBlending(Blending b) { blending_ = b == Blending::Alpha ? "Alpha" : "Additive"; }
    StopAction stopAction() const { return stopAction_ == "Destroy" ? StopAction::Destroy : StopAction::None; }
    void setStopAction(StopAction a) { stopAction_ = a == StopAction::Destroy ? "Destroy" : "None"; }

    // Starts a new cycle (keeps the particles alive now).
    void play();
    // Stops emitting; live particles finish their lives.
    void stop();
    void clear() { particles_.clear(); }
    bool isEmitting() const { return emitting_; }
    // Emitting, or particles still alive.
    bool isAlive() const { return emitting_ || !particles_.empty(); }

    // Emits `count` particles now.
    void emit(int count);
    // Moves the system on by `seconds` (the frame hook does this with the
    // scaled frame time).
    void simulate(float seconds);

    const std::vector<Particle>& particles() const { return particles_; }
    // Size and colour of a particle at its age.
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;

    void onCreated() override;
    void onActivated() override;
    void onUpdate() override;

    static void describe(ClassBuilder<ParticleSystem>& c);

private:
    float random01();
    Vec3 randomDirection();

    std::string blending_ = "Additive";
    std::string stopAction_ = "None";
    std::vector<Particle> particles_;
    float cycleTime_ = 0;
    float rateCarry_ = 0;  // part of a particle owed by the rate
    std::size_t nextBurst_ = 0;
    bool emitting_ = false;
    bool started_ = false;
    std::uint64_t randomState_ = 0;
};

}  // namespace Kelvane::Engine
