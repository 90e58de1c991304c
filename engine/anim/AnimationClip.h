#pragma once
// A clip of keyed transform channels: what a model's animation holds and what the animator
// samples. Each channel moves one object below the animator, found by its name.
//
// As content a clip comes from a model: "models/Humanoid.glb#Run" names the model's clip "Run".
// A clip may also be written as its own record (hand-made poses, tests):
//   {"type": "AnimationClip", "name": "Wave",
//    "channels": [{"target": "Hand.R", "path": "rotation", "interpolation": "linear",
//                  "times": [0, 0.5], "values": [[0, 0, 0, 1], [0, 0, 0.3827, 0.9239]]}]}
// "path" is "translation", "rotation" or "scale"; "interpolation" is "linear" (the default) or
// "step"; rotation values are quaternions [x, y, z, w] or Euler degrees [x, y, z].
//
// Sampling: before the first key a channel holds the first key, after the last key the last;
// between keys it blends linearly (rotations the shortest way round) or holds the earlier key
// (step). A clip's time for a state's time is wrapped into 0..length() when it loops, and
// clamped to it when it does not.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace engine {

/// How a channel moves between two keys.
enum class KeyInterpolation {
    linear,  ///< lerp for positions and scales, shortest-way slerp for rotations
    step,    ///< holds each key until the next
};

/// What a channel drives on its object's local transform.
enum class ChannelPath { translation, rotation, scale };

struct AnimationChannel {
    std::string target;                       ///< name of the driven object below the animator's
    ChannelPath path = ChannelPath::translation;  ///< which part of the local transform
    KeyInterpolation interpolation = KeyInterpolation::linear;  ///< between keys
    std::vector<float> times;                 ///< key times in seconds, strictly ascending
    std::vector<Vec3> vectors;                ///< translation or scale keys (one per time)
    std::vector<Quat> rotations;              ///< rotation keys, unit length (one per time)

    /// What is wrong with the keys (no keys, a value count that differs from the times, times
    /// not strictly ascending or not finite), or empty when the channel can be sampled.
    std::string problem() const;
    /// The translation or scale at `time` (see the header comment); needs problem() empty.
    Vec3 sampleVector(float time) const;
    /// The rotation at `time`, unit length; needs problem() empty.
    Quat sampleRotation(float time) const;
};

class AnimationClip : public DataAsset {
public:
    std::string name;                       ///< the clip's name in its model
    std::vector<AnimationChannel> channels; ///< in the model's order

    static void describe(Fields<AnimationClip>& f) {
        f.add("name", &AnimationClip::name);
        f.add("channels", &AnimationClip::channels);
    }
    /// Refuses a clip with a channel that cannot be sampled.
    void loaded() override;

    /// The last key time over all channels (0 for a clip without keys).
    float length() const;
    /// The clip time a state at `stateTime` seconds shows: wrapped into 0..length() when
    /// looping (negative times wrap too), clamped to it when not.
    float clipTime(float stateTime, bool loop) const;
};

/// a blended toward b by t (0..1) the shortest way round, unit length: a spherical blend, or a
/// normalised linear one where the two differ by under about 11 degrees (there it strays from
/// the spherical blend by less than 0.01 degrees, and keys of a clip are that close).
Quat blendRotation(const Quat& a, const Quat& b, float t);

template <>
struct EnumNames<ChannelPath> {
    static constexpr std::array<std::pair<ChannelPath, std::string_view>, 3> entries{
        {{ChannelPath::translation, "translation"}, {ChannelPath::rotation, "rotation"}, {ChannelPath::scale, "scale"}}};
};
template <>
struct EnumNames<KeyInterpolation> {
    static constexpr std::array<std::pair<KeyInterpolation, std::string_view>, 2> entries{
        {{KeyInterpolation::linear, "linear"}, {KeyInterpolation::step, "step"}}};
};

template <>
struct FieldCodec<AnimationChannel> : detail::AssignCopy<AnimationChannel> {
    /// {"target", "path", "interpolation", "times", "values"} (see the header comment).
    static void read(AnimationChannel& out, const FieldReader& r);
};

}  // namespace engine
