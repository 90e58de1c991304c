#pragma once
// A colour over 0..1 (particle colour over lifetime, health bar tint): colour and alpha keys
// blended separately.

#include <vector>

#include "engine/math/Color.h"

namespace engine {

/// A colour stop; its alpha is ignored (opacity comes from the alpha keys).
struct GradientColorKey {
    Color color;       ///< the rgb at this stop
    float time = 0.0f;  ///< where, usually 0..1
};

/// An opacity stop.
struct GradientAlphaKey {
    float alpha = 1.0f;  ///< opacity at this stop
    float time = 0.0f;   ///< where, usually 0..1
};

class Gradient {
public:
    std::vector<GradientColorKey> colorKeys;  ///< any order
    std::vector<GradientAlphaKey> alphaKeys;  ///< any order

    /// c's rgb everywhere at full opacity (c's own alpha is not used).
    static Gradient solid(const Color& c);

    /// The colour at t: rgb and alpha each blended linearly between the neighbouring keys and
    /// held at the end keys outside them. No colour keys gives white, no alpha keys opaque.
    Color evaluate(float t) const;
};

}  // namespace engine
