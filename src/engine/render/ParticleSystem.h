// Particle effects: emission over time and in bursts from a simple shape, particles that move,
// fall and fade, and a state the renderer draws as camera-facing quads every frame. The simulation
// runs in the end-of-frame phase (after every movement of the frame), on scaled time unless
// `useUnscaledTime` is set. Each system has its own random sequence, so effects never shift the
// game's random numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/ComponentList.h"
#include "core/Math.h"
#include "render/Material.h"

namespace hr {

template <class T>
class TypeBuilder;

enum class ParticleSimulationSpace { Local, World };
enum class ParticleShape { Sphere, Hemisphere, Cone, Box, Circle, Point };
enum class ParticleStopBehavior { StopEmittingAndClear, StopEmitting };

/// A burst of `count` particles at `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0;
    int count = 30;
    static void Bind(TypeBuilder<ParticleBurst>& b);
};

/// One live particle. Positions are in world space, or relative to the system's transform when
/// the simulation space is Local.
struct Particle {
    Vector3 position{0, 0, 0};
    Vector3 velocity{0, 0, 0};
    float age = 0;             ///< seconds lived
    float lifetime = 1;        ///< seconds it lives
    float startSize = 1;
    Color startColor = Color::White();
    float rotation = 0;        ///< degrees about the view axis
    float angularVelocity = 0; ///< degrees per second

    float normalizedAge() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

class ParticleSystem : public Component {
public:
    // ---- main ----
    float duration = 5;               ///< seconds per cycle
    bool looping = true;
    bool playOnAwake = true;          ///< plays whenever the object becomes active
    float startDelay = 0;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::White();
    float startRotation = 0;          ///< degrees
    float lifetimeVariation = 0;      ///< 0..1: each particle's lifetime is scaled by 1 - v*random
    float speedVariation = 0;         ///< 0..1, likewise for speed
    float sizeVariation = 0;          ///< 0..1, likewise for size
    float angularVelocity = 0;        ///< degrees per second
    float gravityModifier = 0;        ///< times the world's gravity (9.81 down)
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 1000;
    bool useUnscaledTime = false;
    int randomSeed = 0;               ///< 0: seeded from the system's creation order

    // ---- emission ----
    bool emissionEnabled = true;
    float emissionRate = 10;          ///< particles per second (rate over time)
    std::vector<ParticleBurst> bursts;

    // ---- shape (emission direction along the transform's +Z for Cone, outward otherwise) ----
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25;            ///< cone half angle, degrees
    float shapeRadius = 1;
    Vector3 shapeBoxSize{1, 1, 1};

    // ---- over lifetime ----
    float endSizeMultiplier = 1;      ///< size at the end of life relative to the start size
    bool fadeColor = false;           ///< blend the start colour to `endColor` over the lifetime
    Color endColor{1, 1, 1, 0};
    float drag = 0;                   ///< velocity lost per second, as a fraction

    // ---- drawing ----
    MaterialPtr material;             ///< quads use its colour and main texture
    int sortingOrder = 0;

    // ---- control ----
    void Play();                      ///< starts (or resumes) emitting from the cycle's start
    /// Stops emitting; with StopEmittingAndClear the live particles vanish too.
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause();
    void Clear();                     ///< removes the live particles
    void Emit(int count);             ///< emits now, playing or not
    /// Playing: emitting, or stopped with particles still alive. Paused systems count as not playing.
    bool isPlaying() const;
    bool isEmitting() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    float time() const { return cycleTime_; }   ///< seconds into the current cycle
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    /// Size and colour of a particle now (the renderer multiplies the colour by the material's).
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    /// Advances the simulation by `dt` seconds (the frame hook calls this; tests may too).
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Bind(TypeBuilder<ParticleSystem>& b);

private:
    void SpawnOne();
    float Random01();
    Vector3 RandomInUnitSphere();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool paused_ = false;
    float cycleTime_ = 0;
    float delayLeft_ = 0;
    float emitCarry_ = 0;
    size_t nextBurst_ = 0;
    uint32_t rng_ = 0;
    ListSlot listSlot_;
};

}  // namespace hr
