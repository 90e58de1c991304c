#include "engine/math/Gradient.h"

namespace engine {
namespace {

// The keys either side of t, found by one pass so unsorted keys work too. At least one key.
template <typename Key, typename Blend>
auto blendKeys(const std::vector<Key>& keys, float t, Blend blend) {
    const Key* before = nullptr;  // latest key at or before t
    const Key* after = nullptr;   // earliest key at or after t
    const Key* first = &keys.front();
    const Key* last = &keys.front();
    for (const Key& k : keys) {
        if (k.time < first->time) first = &k;
        if (k.time >= last->time) last = &k;
        if (k.time <= t && (!before || k.time >= before->time)) before = &k;
        if (k.time >= t && (!after || k.time < after->time)) after = &k;
    }
    if (!before) return blend(*first, *first, 0.0f);
    if (!after) return blend(*last, *last, 0.0f);
    const float span = after->time - before->time;
    return blend(*before, *after, span > 0.0f ? (t - before->time) / span : 0.0f);
}

}  // namespace

Gradient Gradient::solid(const Color& c) {
    Gradient g;
    g.colorKeys.push_back(GradientColorKey{c, 0.0f});
    g.alphaKeys.push_back(GradientAlphaKey{1.0f, 0.0f});
    return g;
}

Color Gradient::evaluate(float t) const {
    Color out = Color::white();
    if (!colorKeys.empty()) {
        out = blendKeys(colorKeys, t, [](const GradientColorKey& a, const GradientColorKey& b, float f) {
            return lerpUnclamped(a.color, b.color, f);
        });
    }
    out.a = 1.0f;
    if (!alphaKeys.empty()) {
        out.a = blendKeys(alphaKeys, t, [](const GradientAlphaKey& a, const GradientAlphaKey& b, float f) {
            return mathf::lerpUnclamped(a.alpha, b.alpha, f);
        });
    }
    return out;
}

}  // namespace engine
