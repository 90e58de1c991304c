#include "engine/anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationClip.h"

namespace engine {

namespace {

constexpr float kShortest = 1e-4f;  ///< metres: bones and distances below this count as none

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const Quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

/// The part of v across the unit direction `axis`, unit length, or zero when v lies along it.
Vec3 across(const Vec3& v, const Vec3& axis) {
    const Vec3 p = v - axis * dot(v, axis);
    const float len = length(p);
    return len > 1e-6f ? p / len : Vec3{};
}

}  // namespace

TwoBoneResult solveTwoBone(const TwoBoneChain& chain, const TwoBoneGoal& goal) {
    const TwoBoneResult unchanged{chain.upperRotation, chain.lowerRotation, chain.endRotation};
    if (!finite(chain.upper) || !finite(chain.lower) || !finite(chain.end)) return unchanged;
    // A goal that is not a finite number is no goal (NaN weights count as 0 too).
    const float posWeight = finite(goal.position) && goal.positionWeight > 0.0f ? std::min(goal.positionWeight, 1.0f) : 0.0f;
    const float rotWeight = finite(goal.rotation) && goal.rotationWeight > 0.0f ? std::min(goal.rotationWeight, 1.0f) : 0.0f;
    const float hintWeight = finite(goal.hint) && goal.hintWeight > 0.0f ? std::min(goal.hintWeight, 1.0f) : 0.0f;
    const Vec3& a = chain.upper;
    const Vec3& b = chain.lower;
    const Vec3& c = chain.end;
    const float upperLength = distance(a, b);
    const float lowerLength = distance(b, c);
    if (upperLength < kShortest || lowerLength < kShortest) return unchanged;

    TwoBoneResult out = unchanged;
    if (posWeight > 0.0f) {
        const Vec3 target = lerpUnclamped(c, goal.position, posWeight);
        Vec3 toTarget = target - a;
        float reach = length(toTarget);
        Vec3 direction;
        if (reach > kShortest) {
            direction = toTarget / reach;
        } else {
            // The goal sits on the shoulder: fold toward where the hand was.
            direction = normalized(c - a);
            if (direction == Vec3{}) direction = normalized(b - a);
        }
        const float longest = upperLength + lowerLength;
        const float shortest = std::max(std::fabs(upperLength - lowerLength), kShortest);
        reach = std::clamp(reach, shortest, longest);

        const Vec3 pole = hintWeight > 0.0f ? lerpUnclamped(b, goal.hint, hintWeight) : b;
        Vec3 bend = across(pole - a, direction);
        if (bend == Vec3{} && finite(goal.fallbackBend)) bend = across(goal.fallbackBend, direction);
        if (bend == Vec3{}) bend = across(Vec3::up(), direction);
        if (bend == Vec3{}) bend = across(Vec3::right(), direction);

        // Law of cosines: the shoulder's angle between the line to the goal and the upper bone.
        const float cosShoulder = reach >= longest ? 1.0f : std::clamp(
            (upperLength * upperLength + reach * reach - lowerLength * lowerLength) / (2.0f * upperLength * reach), -1.0f, 1.0f);
        // Straight out (the goal at or past full reach): exactly along the line, as sin from a cos
        // of nearly 1 is far from exact.
        const float sinShoulder = reach >= longest ? 0.0f : std::sqrt(std::max(0.0f, 1.0f - cosShoulder * cosShoulder));
        const Vec3 elbow = a + direction * (upperLength * cosShoulder) + bend * (upperLength * sinShoulder);
        const Vec3 hand = a + direction * reach;

        const Quat turnUpper = Quat::fromToRotation(b - a, elbow - a);
        const Vec3 handAfterUpper = elbow + turnUpper * (c - b);
        const Quat turnLower = Quat::fromToRotation(handAfterUpper - elbow, hand - elbow);
        out.upperRotation = normalized(turnUpper * chain.upperRotation);
        out.lowerRotation = normalized(turnLower * turnUpper * chain.lowerRotation);
        out.endRotation = normalized(turnLower * turnUpper * chain.endRotation);
    }
    if (rotWeight > 0.0f) out.endRotation = blendRotation(out.endRotation, normalized(goal.rotation), rotWeight);
    return out;
}

}  // namespace engine
