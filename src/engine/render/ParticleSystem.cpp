// Particle systems: emission, the particle simulation and the list the frame hook advances.
#include "render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"
#include "reflect/Registry.h"
#include "render/RenderInternal.h"
#include "render/RenderLists.h"

namespace hr {
namespace {
// Each system is a small simulation that joins the shared particle list while enabled. Awake seeds
// its random state, Play resets the cycle, and the frame hook calls Simulate on each listed
// system. Simulate first ages, moves and removes live particles, then works out how many new ones
// are due and passes them to Emit, which spawns them one at a time from the chosen shape. Pausing
// freezes all of this, while a plain stop ends only the emission and lets live particles finish.
constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;

}  // namespace

// ---- lifecycle ----------------------------------------------------------------------------------

void ParticleSystem::Awake() {
    // The counter rises even for a system with its own randomSeed, so an automatic seed depends on
    // how many systems woke before it.
    uint32_t n = ++RenderLists::Get().particleSeeds;
    rng_ = randomSeed != 0 ? static_cast<uint32_t>(randomSeed) : 0x9E3779B9u ^ (n * 0x85EBCA6Bu);
    // Zero is a fixed point of xorshift: Random01 would return 0 forever, and RandomInUnitSphere
    // would keep drawing (-1, -1, -1) and never end.
    if (rng_ == 0) rng_ = 1;
}

void ParticleSystem::OnEnable() {
    RenderLists::Get().particles.Add(this, listSlot_);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    RenderLists::Get().particles.Remove(listSlot_);
    Stop(ParticleStopBehavior::StopEmittingAndClear);
}

// ---- control ------------------------------------------------------------------------------------

void ParticleSystem::Play() {
    // Resuming keeps the cycle time, delay, carry and burst position; only a start from the
    // stopped state resets them.
    if (paused_) {
        paused_ = false;
        return;
    }
    if (playing_) return;
    playing_ = true;
    cycleTime_ = 0;
    delayLeft_ = startDelay;
    emitCarry_ = 0;
    nextBurst_ = 0;
    // Simulate walks the bursts with one forward index, so they must be in time order; bursts with
    // equal times keep their listed order.
    std::stable_sort(bursts.begin(), bursts.end(), [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

void ParticleSystem::Stop(ParticleStopBehavior behavior) {
    playing_ = false;
    paused_ = false;
    cycleTime_ = 0;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::Pause() {
    // An idle, empty system ignores Pause; otherwise the next Play would only lift the pause and
    // not start emission.
    if (playing_ || !particles_.empty()) paused_ = true;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) SpawnOne();
}

bool ParticleSystem::isPlaying() const { return !paused_ && (playing_ || !particles_.empty()); }

float ParticleSystem::SizeOf(const Particle& p) const {
    // With startSize 2 and endSizeMultiplier 0.5, a particle halfway through its life has size 2 *
    // 0.75 = 1.5.
    return p.startSize * hr::Lerp(1.0f, endSizeMultiplier, p.normalizedAge());
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    if (!fadeColor) return p.startColor;
    // The fade is a tint running from white to endColor and multiplied into the start colour, so a
    // start red of 0.5 with an end red of 0.5 finishes at 0.25.
    Color f = hr::Lerp(Color::White(), endColor, p.normalizedAge());
    return {p.startColor.r * f.r, p.startColor.g * f.g, p.startColor.b * f.b, p.startColor.a * f.a};
}

// ---- simulation ---------------------------------------------------------------------------------

float ParticleSystem::Random01() {
    // xorshift32: small, fast and private to this system.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24; the result is at
    // least 0 and below 1.
    return (rng_ >> 8) * (1.0f / 16777216.0f);
}

Vector3 ParticleSystem::RandomInUnitSphere() {
    // Draws points in the enclosing cube until one falls inside the sphere, which gives an even
    // spread and takes about two tries on average.
    for (;;) {
        Vector3 p{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
        if (SqrMagnitude(p) <= 1) return p;
    }
}

void ParticleSystem::SpawnOne() {
    // At the limit new particles are dropped, not queued, and no older one makes room.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    // Box and Point keep this +Z direction; Point also keeps the zero position.
    Vector3 pos{0, 0, 0}, dir{0, 0, 1};
    switch (shape) {
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            Vector3 p = RandomInUnitSphere();
            if (shape == ParticleShape::Hemisphere) p.z = std::abs(p.z);
            pos = p * shapeRadius;
            // A point almost at the centre has no usable direction, so it falls back to +Z.
            dir = SqrMagnitude(p) > 1e-8f ? Normalized(p) : Vector3(0, 0, 1);
            break;
        }
        case ParticleShape::Cone:
        case ParticleShape::Circle: {
            // The square root spreads points evenly over the disc's area: a draw of 0.25 gives
            // radius 0.5, and that inner disc holds a quarter of the area.
            float a = Random01() * 2 * kPi, r = std::sqrt(Random01());
            Vector2 q{std::cos(a) * r, std::sin(a) * r};
            pos = Vector3(q.x, q.y, 0) * shapeRadius;
            if (shape == ParticleShape::Cone) {
                // The tilt grows with distance from the axis: at 45 degrees a rim point leaves
                // along (1, 0, 1) and a central one along +Z. The clamp stays clear of 90 degrees,
                // where the tangent blows up.
                float t = std::tan(glm::radians(std::clamp(shapeAngle, 0.0f, 89.0f)));
                dir = Normalized(Vector3(q.x * t, q.y * t, 1));
            } else {
                dir = Normalized(Vector3(std::cos(a), std::sin(a), 0));
            }
            break;
        }
        case ParticleShape::Box:
            pos = Vector3((Random01() - 0.5f) * shapeBoxSize.x, (Random01() - 0.5f) * shapeBoxSize.y,
                          (Random01() - 0.5f) * shapeBoxSize.z);
            break;
        case ParticleShape::Point: break;
    }
    Particle p;
    // Variation only reduces a value: base 5 with variation 0.4 gives results between 3 and 5.
    auto vary = [this](float base, float variation) { return base * (1 - std::clamp(variation, 0.0f, 1.0f) * Random01()); };
    float speed = vary(startSpeed, speedVariation);
    if (simulationSpace == ParticleSimulationSpace::World) {
        p.position = transform()->TransformPoint(pos);
        p.velocity = transform()->TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    p.lifetime = std::max(vary(startLifetime, lifetimeVariation), 1e-4f);
    p.startSize = vary(startSize, sizeVariation);
    p.startColor = startColor;
    p.rotation = startRotation;
    p.angularVelocity = angularVelocity;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0) return;
    // Age and move the live particles.
    Vector3 gravity{0, -kGravity * gravityModifier, 0};
    // Local particles move in the transform's space, so world-down is turned into that space to
    // keep them falling downwards when the object is rotated.
    if (simulationSpace == ParticleSimulationSpace::Local) gravity = transform()->InverseTransformDirection(gravity);
    // The floor at zero stops strong drag or a long frame from reversing the velocity.
    float keep = std::max(0.0f, 1 - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    // Removal comes before emission, so expired particles free their places under maxParticles and
    // new ones start at age 0.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;

    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // The time left after the delay goes to emission: 0.1 s of delay and a 0.25 s step leave
        // 0.15 s.
        dt = -delayLeft_;
        delayLeft_ = 0;
    }
    // Emission through the cycle; a looping system wraps and fires its bursts again.
    while (dt > 0 && playing_) {
        // A step never crosses the cycle's end: at 4.9 of 5 s, a dt of 0.3 runs 0.1, wraps, then
        // runs 0.2.
        float step = std::min(dt, std::max(duration - cycleTime_, 0.0f));
        if (emissionEnabled) {
            // The fraction carries over between frames; at 10 per second and 60 frames per second
            // each frame adds about 0.17, so a particle appears roughly every sixth frame.
            emitCarry_ += emissionRate * step;
            int n = static_cast<int>(emitCarry_);
            emitCarry_ -= n;
            Emit(n);
        }
        cycleTime_ += step;
        dt -= step;
        while (emissionEnabled && nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleTime_)
            Emit(bursts[nextBurst_++].count);
        if (cycleTime_ >= duration) {
            if (!looping) {
                playing_ = false;
                break;
            }
            cycleTime_ = 0;
            nextBurst_ = 0;
            // Bursts at time 0 belong to the new cycle's start and fire on the wrap, even when no
            // time is left in this step.
            while (emissionEnabled && nextBurst_ < bursts.size() && bursts[nextBurst_].time <= 0)
                Emit(bursts[nextBurst_++].count);
            // With no duration every step is zero long, so dt would never shrink and the loop
            // would not end.
            if (duration <= 0) break;
        }
    }
}

void detail::SimulateParticleSystems() {
    RenderLists::Get().particles.ForEach(
        [](ParticleSystem* ps) { ps->Simulate(ps->useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime); });
}

// ---- registration -------------------------------------------------------------------------------

void ParticleBurst::Bind(TypeBuilder<ParticleBurst>& b) { b.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count); }

void ParticleSystem::Bind(TypeBuilder<ParticleSystem>& b) {
    // Only settings and controls are bound; live particles, cycle time and random state are not.
    b.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("startRotation", &ParticleSystem::startRotation)
        .Field("lifetimeVariation", &ParticleSystem::lifetimeVariation)
        .Field("speedVariation", &ParticleSystem::speedVariation)
        .Field("sizeVariation", &ParticleSystem::sizeVariation)
        .Field("angularVelocity", &ParticleSystem::angularVelocity)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("shapeBoxSize", &ParticleSystem::shapeBoxSize)
        .Field("endSizeMultiplier", &ParticleSystem::endSizeMultiplier)
        .Field("fadeColor", &ParticleSystem::fadeColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("drag", &ParticleSystem::drag)
        .Field("material", &ParticleSystem::material)
        .Field("sortingOrder", &ParticleSystem::sortingOrder)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("Pause", &ParticleSystem::Pause)
        .Method("Clear", &ParticleSystem::Clear)
        .Method("Emit", &ParticleSystem::Emit);
}

}  // namespace hr
