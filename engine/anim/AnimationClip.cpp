#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

float AnimationClip::length() const {
    float end = 0.0f;
    for (const AnimationChannel& c : channels) {
        if (!c.times.empty()) end = std::max(end, c.times.back());
    }
    return end;
}

}  // namespace engine
