#pragma once
// A designer-authored value over time (fades, recoil, speed ramps): cubic Hermite segments
// between keyframes.

#include <vector>

namespace engine {

/// One key of a curve. Tangents are slopes, d(value)/d(time).
struct Keyframe {
    float time = 0.0f;        ///< when, in the curve's time units
    float value = 0.0f;       ///< the value at that time
    float inTangent = 0.0f;   ///< slope arriving from the previous key
    float outTangent = 0.0f;  ///< slope leaving towards the next key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order; they are sorted by time (keys at equal times keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// Eases from v0 at t0 to v1 at t1 with flat ends: keys (0,0), (1,1) give 3t^2 - 2t^3.
    static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);
    /// A straight line from v0 at t0 to v1 at t1.
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    /// value from t0 to t1.
    static AnimationCurve constant(float t0, float t1, float value);

    /// Adds a key in time order (after any key at the same time); returns its index.
    int addKey(const Keyframe& key);
    int addKey(float time, float value) { return addKey(Keyframe{time, value, 0.0f, 0.0f}); }

    /// The value at time t. Between keys: Hermite with the left key's out tangent and the right
    /// key's in tangent; before the first key and after the last the end values hold. An empty
    /// curve gives 0, a single key its value.
    float evaluate(float t) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    int keyCount() const { return static_cast<int>(keys_.size()); }
    /// First key time (0 when empty).
    float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    /// Last key time (0 when empty).
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }
    /// endTime() - startTime().
    float length() const { return endTime() - startTime(); }

private:
    std::vector<Keyframe> keys_;  ///< sorted by time
};

}  // namespace engine
