/*
 * Simulates particles on the CPU and turns them into quads. Each update() first moves and ages the
 * live particles, then walks the elapsed time through the emission cycle and calls emit(), so new
 * particles first move in the next update. emit() places them in world space from the transform of
 * that moment, and moving the object later leaves them behind. playing_ governs emission only:
 * after stop() the live particles go on to the end of their lives, and destroyWhenFinished waits
 * for the last of them.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/core/Random.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr float kShortestCycle = 0.001f;  // seconds; a zero duration would never end a cycle
constexpr int kMostCyclesPerUpdate = 64;  // a long frame over a very short looping cycle
constexpr float kTurn = 2.0f * mathf::kPi;

/// A soft round spot, white with alpha falling off to the rim: what each particle shows.
const std::shared_ptr<Texture>& softSpot() {
    static const std::shared_ptr<Texture> spot = [] {
        constexpr int kSize = 32;
        std::vector<std::uint8_t> rgba(kSize * kSize * 4);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Pixel centres are mapped into -1 to 1, with x = 0 at -0.96875 and x = 31 at
                // 0.96875, which keeps the spot symmetric.
                const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
                const float a = mathf::clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
                std::uint8_t* p = &rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
                p[0] = p[1] = p[2] = 255;
                // The smoothstep curve flattens the falloff at the centre and the rim: a = 0.25
                // gives 0.15625, stored as 40.
                p[3] = static_cast<std::uint8_t>(std::lround(a * a * (3.0f - 2.0f * a) * 255.0f));
            }
        }
        return std::make_shared<Texture>(kSize, kSize, std::move(rgba));
    }();
    return spot;
}

Vec3 projectGravity() {
    const Runtime* runtime = Runtime::currentOrNull();
    return runtime ? runtime->settings().gravity : ProjectSettings{}.gravity;
}

}  // namespace

void FieldCodec<ParticleBurst>::read(ParticleBurst& out, const FieldReader& r) {
    if (r.kind() != FieldReader::Kind::object) r.fail("expects a burst {\"time\": seconds, \"count\": n}, got " + r.kindName());
    // Starting from a fresh burst gives a missing member the struct's default (count 10), not what
    // out held before.
    ParticleBurst burst;
    if (auto time = r.member("time")) FieldCodec<float>::read(burst.time, *time);
    if (auto count = r.member("count")) {
        FieldCodec<int>::read(burst.count, *count);
        if (burst.count < 0) count->fail("a burst cannot emit a negative number of particles");
    }
    out = burst;
}

void FieldCodec<StartColor>::read(StartColor& out, const FieldReader& r) {
    if (r.kind() != FieldReader::Kind::object) {
        Color c;
        FieldCodec<Color>::read(c, r);
        out = StartColor::constant(c);
        return;
    }
    StartColor start;
    if (auto mode = r.member("mode")) FieldCodec<StartColorMode>::read(start.mode, *mode);
    if (auto color = r.member("color")) FieldCodec<Color>::read(start.color, *color);
    // A gradient is read in Color mode too, where pickStartColor() ignores it; the other two modes
    // require one.
    if (auto gradient = r.member("gradient")) {
        FieldCodec<Gradient>::read(start.gradient, *gradient);
    } else if (start.mode != StartColorMode::Color) {
        r.fail("a start colour taken from a gradient needs a \"gradient\"");
    }
    out = std::move(start);
}

void ParticleSystem::describe(Fields<ParticleSystem>& f) {
    f.inherit<Renderer>();
    f.add("duration", &ParticleSystem::duration);
    f.add("looping", &ParticleSystem::looping);
    f.add("playOnAwake", &ParticleSystem::playOnAwake);
    f.add("destroyWhenFinished", &ParticleSystem::destroyWhenFinished);
    f.add("startLifetime", &ParticleSystem::startLifetime);
    f.add("startSpeed", &ParticleSystem::startSpeed);
    f.add("startSize", &ParticleSystem::startSize);
    f.add("gravityModifier", &ParticleSystem::gravityModifier);
    f.add("rateOverTime", &ParticleSystem::rateOverTime);
    f.add("bursts", &ParticleSystem::bursts);
    f.add("coneAngle", &ParticleSystem::coneAngle);
    f.add("shapeRadius", &ParticleSystem::shapeRadius);
    f.add("maxParticles", &ParticleSystem::maxParticles);
    f.add("fadeOut", &ParticleSystem::fadeOut);
    f.add("startColor", &ParticleSystem::startColor);
    f.add("useUnscaledTime", &ParticleSystem::useUnscaledTime);
}

void ParticleSystem::play(bool withChildren) {
    if (withChildren) {
        std::vector<ParticleSystem*> systems;  // this one included, inactive objects too
        object().getComponentsInChildren(systems, true);
        // Passing false makes each system restart only itself, so the tree is not walked again
        // from every child.
        for (ParticleSystem* s : systems) s->play(false);
        return;
    }
    // Live particles are kept. The cycle starts over, so a burst at time 0 fires again, and the
    // fraction of a particle still owed is dropped.
    playing_ = true;
    played_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
}

void ParticleSystem::stop(bool withChildren) {
    if (withChildren) {
        std::vector<ParticleSystem*> systems;
        object().getComponentsInChildren(systems, true);
        for (ParticleSystem* s : systems) s->playing_ = false;
        return;
    }
    playing_ = false;
}

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::created() {
    Renderer::created();
    // Children are left out, so each follows its own playOnAwake.
    if (playOnAwake) play(false);
}

void ParticleSystem::update() {
    const float dt = useUnscaledTime ? Time::current().unscaledDeltaTime() : Time::current().deltaTime();

    if (dt > 0.0f && !particles_.empty()) {
        const Vec3 pull = projectGravity() * gravityModifier * dt;
        for (Particle& p : particles_) {
            // Velocity changes before position, so this step already moves at the new speed: from
            // rest, a pull of -1 with dt 0.1 moves the particle by -0.1.
            p.velocity += pull;
            p.position += p.velocity * dt;
            p.age += dt;
        }
        std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    }

    // Emission through the cycle: steps end at the cycle's end, so a frame that crosses it
    // fires the old cycle's bursts, then starts the next cycle (or stops a one-shot).
    const float cycle = std::max(duration, kShortestCycle);
    float left = dt;
    // With a cycle of 1, cycleTime_ at 0.9 and dt 0.3, the first pass steps 0.1 and ends the
    // cycle, and the second steps 0.2 into the next. Time still left after the last allowed pass
    // is dropped.
    for (int n = 0; playing_ && left > 0.0f && n < kMostCyclesPerUpdate; ++n) {
        const float from = cycleTime_;
        const float step = std::min(left, cycle - from);
        const float to = from + step;
        const bool cycleEnds = to >= cycle;
        left -= step;
        cycleTime_ = to;

        // Fractions carry over between frames: at rate 10 and steps of 0.016 each frame owes 0.16,
        // so the seventh reaches 1.12, emits one particle and keeps 0.12.
        emitDebt_ += std::max(rateOverTime, 0.0f) * step;
        const float due = std::floor(emitDebt_);
        emitDebt_ -= due;
        // Converting a float beyond the range of int is undefined, so a huge count is capped
        // first; emit() then cuts it to the room left.
        emit(due >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(due));
        for (const ParticleBurst& b : bursts) {
            // A step includes its start but not its end, so a burst on the border of two steps
            // fires once. The cycle's last step also takes a burst exactly at the cycle's end,
            // which no later step would reach; one timed beyond that never fires.
            if (b.time >= from && (b.time < to || (cycleEnds && b.time <= cycle))) emit(b.count);
        }

        if (cycleEnds) {
            cycleTime_ = 0.0f;
            if (!looping) playing_ = false;
        }
    }

    // Tested after emission, so particles emitted in this update still hold the object back.
    if (destroyWhenFinished && played_ && !playing_ && particles_.empty()) Runtime::current().destroy(object());
}

void ParticleSystem::emit(int count) {
    // If maxParticles was lowered below the live count, the room is negative and the next test
    // returns.
    count = std::min(count, maxParticles - particleCount());
    if (count <= 0 || !(startLifetime > 0.0f)) return;
    const Vec3 origin = transform().position();
    const Quat rotation = transform().rotation();
    const float cosCone = std::cos(mathf::clamp(coneAngle, 0.0f, 180.0f) * mathf::kDeg2Rad);
    for (int i = 0; i < count; ++i) {
        Particle p{};
        Vec3 offset;
        if (shapeRadius > 0.0f) {
            // The square root spreads points evenly over the disc's area: a draw of 0.25 lands at
            // half the radius, which encloses a quarter of the area.
            const float r = shapeRadius * std::sqrt(Random::value());
            const float a = Random::range(0.0f, kTurn);
            offset = {r * std::cos(a), r * std::sin(a), 0.0f};
        }
        Vec3 direction = Vec3::forward();
        // At angle 0 the cosine is 1 and the direction stays straight forward, with no random
        // draws.
        if (cosCone < 1.0f) {
            // Uniform over the cap of the cone: cos θ is uniform between cos(angle) and 1.
            const float cosT = mathf::lerpUnclamped(1.0f, cosCone, Random::value());
            // Rounding can push the difference slightly below 0, and its square root would be NaN.
            const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
            const float phi = Random::range(0.0f, kTurn);
            direction = {sinT * std::cos(phi), sinT * std::sin(phi), cosT};
        }
        // Only position and rotation are applied, so the object's scale affects neither the disc
        // nor the speed.
        p.position = origin + rotation * offset;
        p.velocity = rotation * direction * startSpeed;
        p.color = pickStartColor();
        p.size = startSize;
        p.age = 0.0f;
        p.lifetime = startLifetime;
        particles_.push_back(p);
    }
}

Color ParticleSystem::pickStartColor() {
    switch (startColor.mode) {
        case StartColorMode::Gradient:
            // update() moves cycleTime_ to the end of the step before emitting, so all particles
            // of one step get the same colour, and those of a cycle's last step get the gradient's
            // end.
            return startColor.gradient.evaluate(cycleTime_ / std::max(duration, kShortestCycle));
        case StartColorMode::RandomFromGradient:
            return startColor.gradient.evaluate(Random::value());
        case StartColorMode::Color:
            break;
    }
    return startColor.color;
}

Bounds ParticleSystem::worldBounds() const {
    // With no live particles the box shrinks to a point at the object.
    if (particles_.empty()) {
        const Vec3 p = transform().position();
        return Bounds{p, p};
    }
    Bounds b{particles_.front().position, particles_.front().position};
    for (const Particle& p : particles_) {
        const float h = p.size * 0.5f;
        b.encapsulate(p.position - Vec3{h, h, h});
        b.encapsulate(p.position + Vec3{h, h, h});
    }
    return b;
}

void ParticleSystem::buildGeometry(const Camera& camera, DynamicGeometry& out) const {
    out.texture = softSpot();
    out.blend = DynamicGeometry::Blend::alpha;
    const Vec3 right = camera.transform().right();
    const Vec3 up = camera.transform().up();
    // Room for four corners and two triangles per particle, on top of what out already holds.
    out.vertices.reserve(out.vertices.size() + particles_.size() * 4);
    out.indices.reserve(out.indices.size() + particles_.size() * 6);
    for (const Particle& p : particles_) {
        const Vec3 r = right * (p.size * 0.5f);
        const Vec3 u = up * (p.size * 0.5f);
        Color c = p.color;
        // The fade is linear: at a quarter of its life a particle keeps three quarters of its
        // alpha. c is a copy, so the stored start colour is untouched.
        if (fadeOut && p.lifetime > 0.0f) c.a *= 1.0f - mathf::clamp01(p.age / p.lifetime);
        // Corners run lower left, lower right, upper right, upper left in the camera's own axes.
        out.addQuad(p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u, c);
    }
}

}  // namespace engine
