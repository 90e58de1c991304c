#pragma once
// A clip of keyed transform channels: what a model's animation holds and what the animator
// samples. Each channel moves one object below the animator, found by its name.
//
// As content a clip comes from a model: "models/Humanoid.glb#Run" names the model's clip "Run".

#include <string>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/DataAsset.h"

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
};

class AnimationClip : public DataAsset {
public:
    std::string name;                       ///< the clip's name in its model
    std::vector<AnimationChannel> channels; ///< in the model's order

    /// The last key time over all channels (0 for a clip without keys).
    float length() const;
};

}  // namespace engine
