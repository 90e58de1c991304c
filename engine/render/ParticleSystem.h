#pragma once
// A CPU particle system drawn as camera-facing quads. It simulates in scaled time in update()
// (or in real time with useUnscaledTime: effects over a screen that must not slow down with the
// game) and keeps its particles while its object is inactive; play() restarts it.
//
// Start colour modes: a constant colour, a colour taken along a gradient (by the system's
// progress through its duration), or a random colour from a gradient chosen per particle.
// Changing the start colour affects only particles emitted from then on.

#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Gradient.h"
#include "engine/render/DynamicGeometry.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;

enum class StartColorMode { Color = 0, Gradient = 1, RandomFromGradient = 2 };

struct StartColor {
    StartColorMode mode = StartColorMode::Color;  ///< which of the two below is used, and how
    Color color = Color::white();                 ///< Color mode
    Gradient gradient;                            ///< Gradient and RandomFromGradient modes

    static StartColor constant(const Color& c) { return {StartColorMode::Color, c, {}}; }
    static StartColor alongGradient(const Gradient& g) { return {StartColorMode::Gradient, Color::white(), g}; }
    static StartColor randomFrom(const Gradient& g) { return {StartColorMode::RandomFromGradient, Color::white(), g}; }
};

/// Particles emitted at once at a time of each cycle.
struct ParticleBurst {
    float time = 0.0f;  ///< seconds into the cycle
    int count = 10;     ///< particles emitted
};

template <>
struct EnumNames<StartColorMode> {
    static constexpr std::array<std::pair<StartColorMode, std::string_view>, 3> entries{
        {{StartColorMode::Color, "Color"},
         {StartColorMode::Gradient, "Gradient"},
         {StartColorMode::RandomFromGradient, "RandomFromGradient"}}};
};

template <>
struct FieldCodec<ParticleBurst> : detail::AssignCopy<ParticleBurst> {
    /// {"time": seconds, "count": n}; a missing member keeps its default.
    static void read(ParticleBurst& out, const FieldReader& r);
};

template <>
struct FieldCodec<StartColor> : detail::AssignCopy<StartColor> {
    /// {"mode": "Color" | "Gradient" | "RandomFromGradient", "color": ..., "gradient": {...}},
    /// or a plain colour for a constant one.
    static void read(StartColor& out, const FieldReader& r);
};

class ParticleSystem : public Renderer {
public:
    struct Particle {
        Vec3 position;   ///< world space
        Vec3 velocity;   ///< metres per second of the system's clock
        Color color;     ///< start colour (drawn fading with age when fadeOut)
        float size;      ///< metres
        float age;       ///< seconds lived (the system's clock)
        float lifetime;  ///< seconds it lives
    };

    float duration = 1.0f;           ///< seconds of one cycle
    bool looping = true;             ///< start a new cycle after each
    bool playOnAwake = true;         ///< play when it comes to life
    bool destroyWhenFinished = false;///< destroy its object once stopped and empty
    float startLifetime = 1.0f;      ///< seconds
    float startSpeed = 2.0f;         ///< metres per second, along the emission cone
    float startSize = 0.2f;          ///< metres
    float gravityModifier = 0.0f;    ///< fraction of the project gravity
    float rateOverTime = 10.0f;      ///< particles per second while playing
    std::vector<ParticleBurst> bursts;  ///< per cycle
    float coneAngle = 25.0f;         ///< degrees around the object's forward (0: a straight jet)
    float shapeRadius = 0.0f;        ///< metres; emission points on a disc of this radius
    int maxParticles = 1000;         ///< oldest are not replaced: emission stops at the limit
    bool fadeOut = true;             ///< alpha falls to 0 over each particle's life
    StartColor startColor;           ///< see the contract above
    bool useUnscaledTime = false;    ///< simulate in real seconds, whatever the time scale

    static void describe(Fields<ParticleSystem>& f);

    /// Starts (or restarts) this system and, with children, every ParticleSystem below it.
    void play(bool withChildren = true);
    /// Stops emitting; live particles finish their lives.
    void stop(bool withChildren = true);
    void clear();
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    void setStartColor(const StartColor& c) { startColor = c; }

    Bounds worldBounds() const override;
    /// Camera-facing quads of the live particles.
    void buildGeometry(const Camera& camera, DynamicGeometry& out) const;

protected:
    void created() override;
    void update() override;

private:
    void emit(int count);
    Color pickStartColor();

    std::vector<Particle> particles_;  ///< live ones
    bool playing_ = false;             ///< emitting
    float cycleTime_ = 0.0f;           ///< seconds into the current cycle
    float emitDebt_ = 0.0f;            ///< fractional particles owed by rateOverTime
    bool played_ = false;              ///< has played since it came to life (only then can it finish)
};

}  // namespace engine
