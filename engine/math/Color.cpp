/*
 * Converts hue, saturation and value to RGB, and RGBA floats to hex text. Inputs are brought into
 * range first, hue by wrapping and the rest by clamping, which keeps the sector choice and the
 * digit lookups within bounds.
 */
#include "engine/math/Color.h"

#include <cmath>

namespace engine {
namespace {

// One channel as 0..255: times 255, nearest with halves to even, clamped (NaN gives 0).
unsigned channelByte(float channel) {
    const float scaled = channel * 255.0f;
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<unsigned>(mathf::roundToInt(scaled));
}

}  // namespace

Color hsvToRgb(float h, float s, float v) {
    s = mathf::clamp01(s);
    v = mathf::clamp01(v);
    const float sector = mathf::repeat(h, 1.0f) * 6.0f;  // which sixth of the wheel
    // repeat can return exactly 1 for a tiny negative hue, making sector 6. The clamp keeps i at 5
    // with f = 1, which gives the same red as hue 0.
    const int i = mathf::clamp(mathf::floorToInt(sector), 0, 5);
    const float f = sector - static_cast<float>(i);
    const float p = v * (1.0f - s);
    // q falls and t rises across a sector: hue 0.25 at full s and v gives i = 1, f = 0.5 and (0.5,
    // 1, 0).
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (i) {
        case 0: return {v, t, p, 1.0f};
        case 1: return {q, v, p, 1.0f};
        case 2: return {p, v, t, 1.0f};
        case 3: return {p, q, v, 1.0f};
        case 4: return {t, p, v, 1.0f};
        default: return {v, p, q, 1.0f};
    }
}

std::string toHex8(const Color& c) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out(8, '0');
    const float channels[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) {
        const unsigned byte = channelByte(channels[i]);
        out[static_cast<std::size_t>(i) * 2] = kDigits[byte >> 4];
        out[static_cast<std::size_t>(i) * 2 + 1] = kDigits[byte & 0xF];
    }
    return out;
}

}  // namespace engine
