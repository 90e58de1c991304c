/*
 * Reads keyed channels from content, checks them and samples them at a given time. The codec fills
 * each channel, then loaded() refuses the clip if problem() finds bad keys; the samplers index the
 * key arrays unchecked and depend on that. clipTime() maps a state's time into the clip's length,
 * and a sample then finds its two keys through findSpan() and blends them.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// The index of the last key at or before `time` and the fraction toward the next one; the
/// first key (fraction 0) before it and the last key after it.
struct KeySpan {
    std::size_t index;  ///< the earlier key
    float fraction;     ///< 0..1 toward index + 1
};

// Needs at least one key. With times {0, 0.5, 2} and time 1.25, the first later key is 2, so the
// result is index 1 and fraction 0.75 / 1.5 = 0.5.
KeySpan findSpan(const std::vector<float>& times, float time) {
    const std::size_t n = times.size();
    if (!(time > times.front())) return {0, 0.0f};  // NaN lands here too
    if (time >= times.back()) return {n - 1, 0.0f};
    // The first key after `time`; it exists and is not the first.
    const auto after = std::upper_bound(times.begin(), times.end(), time);
    const std::size_t i = static_cast<std::size_t>(after - times.begin()) - 1;
    return {i, (time - times[i]) / (times[i + 1] - times[i])};
}

}  // namespace

Quat blendRotation(const Quat& a, const Quat& b, float t) {
    float d = dot(a, b);
    Quat to = b;
    if (d < 0.0f) {  // the other cover of the same rotation is the shorter way
        d = -d;
        to = Quat{-b.x, -b.y, -b.z, -b.w};
    }
    float wa = 1.0f - t;
    float wb = t;
    // Near-equal rotations keep the linear weights: sin(theta) nears zero there, and a dot product
    // rounded above 1 would make acos return NaN.
    if (d < 0.995f) {
        const float theta = std::acos(d);
        const float s = 1.0f / std::sin(theta);
        wa = std::sin(wa * theta) * s;
        wb = std::sin(wb * theta) * s;
    }
    Quat q{a.x * wa + to.x * wb, a.y * wa + to.y * wb, a.z * wa + to.z * wb, a.w * wa + to.w * wb};
    // Linear weights cut inside the unit sphere, so the sum is scaled back to unit length.
    const float len = std::sqrt(dot(q, q));
    if (!(len > 1e-12f)) return a;
    const float inv = 1.0f / len;
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

std::string AnimationChannel::problem() const {
    if (times.empty()) return "has no keys";
    // Only the array that the path selects is counted; the samplers never read the other one.
    const std::size_t values = path == ChannelPath::rotation ? rotations.size() : vectors.size();
    if (values != times.size()) {
        return "has " + std::to_string(times.size()) + " key times but " + std::to_string(values) + " values";
    }
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (!std::isfinite(times[i])) return "has a key time that is not a finite number";
        // Equal times are refused too, since findSpan() divides by the gap between neighbours.
        if (i > 0 && !(times[i] > times[i - 1])) return "has key times that do not ascend";
    }
    return {};
}

Vec3 AnimationChannel::sampleVector(float time) const {
    const KeySpan s = findSpan(times, time);
    // Fraction 0 must return here even for linear keys: on the last key, index + 1 would be past
    // the end.
    if (s.fraction == 0.0f || interpolation == KeyInterpolation::step) return vectors[s.index];
    return lerpUnclamped(vectors[s.index], vectors[s.index + 1], s.fraction);
}

Quat AnimationChannel::sampleRotation(float time) const {
    const KeySpan s = findSpan(times, time);
    if (s.fraction == 0.0f || interpolation == KeyInterpolation::step) return rotations[s.index];
    return blendRotation(rotations[s.index], rotations[s.index + 1], s.fraction);
}

void AnimationClip::loaded() {
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const std::string p = channels[i].problem();
        if (!p.empty()) {
            // A source that already has a fragment is extended, not given a second '#':
            // "a.glb#Run" becomes "a.glb#Run/channels/2".
            throw ContentError(source() + (source().find('#') == std::string::npos ? "#" : "") + "/channels/" + std::to_string(i),
                               "the channel of \"" + channels[i].target + "\" " + p);
        }
    }
}

float AnimationClip::length() const {
    float end = 0.0f;
    for (const AnimationChannel& c : channels) {
        // Times ascend in a checked channel, so its last key is its latest.
        if (!c.times.empty()) end = std::max(end, c.times.back());
    }
    return end;
}

float AnimationClip::clipTime(float stateTime, bool loop) const {
    const float len = length();
    if (!(len > 0.0f) || !std::isfinite(stateTime)) return 0.0f;
    if (!loop) return std::clamp(stateTime, 0.0f, len);
    // fmod keeps the sign of its input: with length 2, -0.5 stays -0.5 and is then lifted to 1.5.
    // A time of exactly 2 wraps to 0.
    float t = std::fmod(stateTime, len);
    if (t < 0.0f) t += len;
    return t;
}

void FieldCodec<AnimationChannel>::read(AnimationChannel& out, const FieldReader& r) {
    if (r.kind() != FieldReader::Kind::object) r.fail("expects a channel {\"target\", \"path\", \"times\", \"values\"}");
    // Starts from defaults, so a record without "interpolation" is linear whatever the channel
    // held before.
    out = AnimationChannel{};
    auto need = [&r](const char* name) {
        auto m = r.member(name);
        if (!m) r.fail(std::string("a channel needs \"") + name + "\"");
        return m;
    };
    FieldCodec<std::string>::read(out.target, *need("target"));
    FieldCodec<ChannelPath>::read(out.path, *need("path"));
    if (auto m = r.member("interpolation")) FieldCodec<KeyInterpolation>::read(out.interpolation, *m);
    FieldCodec<std::vector<float>>::read(out.times, *need("times"));
    auto values = need("values");
    // The path must be read by now, because it decides whether the values are parsed as rotations
    // or vectors.
    if (out.path == ChannelPath::rotation) {
        FieldCodec<std::vector<Quat>>::read(out.rotations, *values);
        for (Quat& q : out.rotations) q = normalized(q);
    } else {
        FieldCodec<std::vector<Vec3>>::read(out.vectors, *values);
    }
}

}  // namespace engine
