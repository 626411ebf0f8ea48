/*
 * Emits, moves and expires particles. onUpdate passes the scaled frame time to simulate, which
 * first ages and moves the live particles and then emits what the rate and the bursts owe, so a
 * new particle stays at its starting point until the next step. Bursts are consumed through
 * nextBurst_, which relies on onCreated having sorted them by time. The random draws share
 * randomState_, so changing their number or order in emit changes the look of an effect.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render_registry.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(ParticleSystem)

void ParticleBurst::describe(RecordBuilder<ParticleBurst>& r) {
    r.field<&ParticleBurst::time>("time").field<&ParticleBurst::count>(
        "count", {0, ParticleSystem::kMaxParticleLimit, "particles emitted at once"});
}

void ParticleSystem::describe(ClassBuilder<ParticleSystem>& c) {
    c.field<&ParticleSystem::duration>("duration")
        .field<&ParticleSystem::looping>("looping")
        .field<&ParticleSystem::playOnAwake>("playOnAwake")
        .field<&ParticleSystem::maxParticles>("maxParticles", {0, kMaxParticleLimit, "particles alive at once"})
        .field<&ParticleSystem::rateOverTime>("rateOverTime", {0, 1e6, "particles emitted per second"})
        .field<&ParticleSystem::bursts>("bursts", {0, kMaxBursts, "every burst emits its particles in each cycle"})
        .field<&ParticleSystem::startLifetime>("startLifetime")
        .field<&ParticleSystem::startSpeed>("startSpeed")
        .field<&ParticleSystem::startSize>("startSize")
        .field<&ParticleSystem::endSize>("endSize")
        .field<&ParticleSystem::startColor>("startColor")
        .field<&ParticleSystem::endColor>("endColor")
        .field<&ParticleSystem::gravityModifier>("gravityModifier")
        .field<&ParticleSystem::radius>("radius")
        .field<&ParticleSystem::coneAngle>("coneAngle")
        .field<&ParticleSystem::blending_>("blending")
        .field<&ParticleSystem::stopAction_>("stopAction");
    c.reusableClones();
}

namespace {
constexpr Vec3 kGravity{0, -9.81f, 0};

void reportBadChoice(const Component& c, const char* field, const std::string& value, const char* accepted) {
    c.world().log().error("ParticleSystem on \"" + c.gameObject().path() + "\": field " + field + " is \"" + value +
                          "\", expected one of " + accepted);
}
}  // namespace

void ParticleSystem::onCreated() {
    // An unknown value is logged but kept; blending() then reads it as Additive and stopAction()
    // as None.
    if (blending_ != "Additive" && blending_ != "Alpha")
        reportBadChoice(*this, "blending", blending_, "Additive, Alpha");
    if (stopAction_ != "None" && stopAction_ != "Destroy")
        reportBadChoice(*this, "stopAction", stopAction_, "None, Destroy");
    // Repeatable per object, independent of the world's generator.
    randomState_ = 0x9E3779B97F4A7C15ull ^ std::hash<std::string>{}(gameObject().name());
    // play and simulate stop at the first burst that is not yet due, so in an unsorted list a late
    // burst would hold back earlier ones behind it. Code that changes the list after creation has
    // to keep it in time order.
    std::sort(bursts.begin(), bursts.end(),
              [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

void ParticleSystem::onActivated() {
    if (RenderRegistry* r = world().service<RenderRegistry>()) r->particlesActivated(*this);
    // started_ is not cleared again, so switching the object off and on does not restart an effect
    // that has already played.
    if (playOnAwake && !started_) play();
}

void ParticleSystem::play() {
    started_ = true;
    emitting_ = true;
    cycleTime_ = 0;
    rateCarry_ = 0;
    nextBurst_ = 0;
    // Bursts at time 0 show in the very frame the system starts.
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= 0) emit(bursts[nextBurst_++].count);
}

void ParticleSystem::stop() { emitting_ = false; }

float ParticleSystem::random01() {
    // xorshift64*: small, fast and the same on every machine.
    randomState_ ^= randomState_ >> 12;
    randomState_ ^= randomState_ << 25;
    randomState_ ^= randomState_ >> 27;
    // Keeps the top 24 bits of the product, which a float holds exactly, and divides by 2^24. The
    // result lies in [0, 1): at most 16777215 / 16777216.
    return static_cast<float>((randomState_ * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1 << 24);
}

Vec3 ParticleSystem::randomDirection() {
    // Uniform over the spherical cap of half angle coneAngle around +Z.
    const float half = std::clamp(coneAngle, 0.0f, 180.0f) * Math::kDegToRad;
    // Equal steps in height cut equal areas from a sphere, so a uniform z gives a uniform
    // direction. At 180 degrees z runs over -1 to 1, at 0 it is fixed at 1.
    const float z = 1 - random01() * (1 - std::cos(half));
    const float phi = 2 * Math::kPi * random01();
    // Rounding can push z * z just above 1; without the max the root would be NaN.
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

void ParticleSystem::emit(int count) {
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Quat rotation = t.rotation();
    // A burst grows the list at most once, not by doubling step by step.
    const int room = std::min(count, maxParticles - static_cast<int>(particles_.size()));
    // room is negative when maxParticles was lowered below the number alive, hence the clamp to 0.
    const std::size_t wanted = particles_.size() + static_cast<std::size_t>(std::max(0, room));
    // Doubling as a lower bound keeps many small emissions from reallocating each time. With 10
    // alive, capacity 16 and a burst of 10, wanted is 20 and the list reserves 32.
    if (wanted > particles_.capacity()) particles_.reserve(std::max(wanted, 2 * particles_.capacity()));
    // Particles beyond maxParticles are dropped, not held over for a later step.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        const Vec3 direction = rotation * randomDirection();
        // The same direction serves offset and velocity, so a particle flies straight away from
        // the origin at first.
        p.position = origin + direction * (radius * random01());
        const float speed = startSpeed.x + (startSpeed.y - startSpeed.x) * random01();
        p.velocity = direction * speed;
        // The floor also keeps the division by lifetime in sizeOf and colorOf away from zero.
        p.lifetime = std::max(1e-3f, startLifetime.x + (startLifetime.y - startLifetime.x) * random01());
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(seconds > 0)) return;
    // One pass moves each particle and keeps the ones still alive, in order.
    const Vec3 pull = kGravity * gravityModifier * seconds;
    std::size_t kept = 0;
    for (Particle& p : particles_) {
        p.age += seconds;
        // Velocity changes before position, so this step's gravity already counts in this step's
        // movement.
        p.velocity += pull;
        p.position += p.velocity * seconds;
        // kept never runs ahead of the particle being read, so compacting in place cannot
        // overwrite one that is still to be visited.
        if (!(p.age >= p.lifetime)) particles_[kept++] = p;
    }
    particles_.resize(kept);
    if (!emitting_) return;
    const float cycle = std::max(duration, 1e-3f);
    cycleTime_ += seconds;
    rateCarry_ += std::max(rateOverTime, 0.0f) * seconds;
    // Whole particles are emitted and the fraction waits: at 30 a second and steps of 0.05, the
    // first step owes 1.5, emits 1 and carries 0.5; the next owes 2 and emits 2.
    const int due = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(due);
    emit(due);
    // The cap lets a long step fire the bursts left in this cycle but none timed past its end:
    // with duration 1, a burst at 1.5 is skipped even when cycleTime_ reaches 1.6.
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= std::min(cycleTime_, cycle))
        emit(bursts[nextBurst_++].count);
    if (cycleTime_ < cycle) return;
    if (looping) {
        // The overshoot carries into the next cycle, which keeps the rhythm independent of frame
        // length. With duration 1, a cycleTime_ of 1.1 becomes 0.1, and bursts up to 0.1 fire in
        // this same step.
        cycleTime_ -= cycle;
        nextBurst_ = 0;
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleTime_) emit(bursts[nextBurst_++].count);
    } else {
        emitting_ = false;
    }
}

float ParticleSystem::sizeOf(const Particle& p) const {
    const float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startSize + (endSize - startSize) * f;
}

Color ParticleSystem::colorOf(const Particle& p) const {
    const float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return {startColor.r + (endColor.r - startColor.r) * f, startColor.g + (endColor.g - startColor.g) * f,
            startColor.b + (endColor.b - startColor.b) * f, startColor.a + (endColor.a - startColor.a) * f};
}

void ParticleSystem::onUpdate() {
    simulate(world().time().deltaTime());
    // Checked after simulate, so the object goes in the frame its last particle expires. started_
    // protects a system that has not been played yet, which is not alive either.
    if (started_ && !isAlive() && stopAction_ == "Destroy" && !gameObject().destroyPending())
        world().destroy(gameObject());
}

}  // namespace Kelvane::Engine
