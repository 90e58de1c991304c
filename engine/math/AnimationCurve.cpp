/*
 * Builds keyframe curves and samples them as cubic Hermite segments. The constructor's sort and
 * addKey's insertion both keep the keys in time order, which evaluate relies on for its end checks
 * and its binary search. The three factories differ only in the values and tangents they pick, so
 * their curves go through the same evaluation.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

bool earlier(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), earlier);
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({Keyframe{t0, v0, 0.0f, 0.0f}, Keyframe{t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    // With both tangents equal to this slope the cubic reduces to a straight line: (0,0) to (2,4)
    // gives slope 2, and evaluate(1) = 0.5 + 2 - 0.5 = 2. Equal times would divide by zero, so
    // they get a flat slope.
    const float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
    return AnimationCurve({Keyframe{t0, value, 0.0f, 0.0f}, Keyframe{t1, value, 0.0f, 0.0f}});
}

int AnimationCurve::addKey(const Keyframe& key) {
    const auto index = std::upper_bound(keys_.begin(), keys_.end(), key, earlier) - keys_.begin();
    keys_.insert(keys_.begin() + index, key);
    return static_cast<int>(index);
}

float AnimationCurve::evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    // Written so that a NaN time lands on the first key rather than outside the keys.
    if (!(t > keys_.front().time)) return keys_.front().value;
    // Also ends the single-key case, and keeps the search below from returning end().
    if (!(t < keys_.back().time)) return keys_.back().value;

    // first < t < last, so the right key exists and is not the first, and dt > 0.
    const auto right = std::upper_bound(keys_.begin(), keys_.end(), t, [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);
    const float dt = k1.time - k0.time;
    const float s = (t - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are per unit of time but s runs 0..1 across the segment, hence the factor dt.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
