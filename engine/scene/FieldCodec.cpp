/*
 * Turns one value of authored content into a field value, checking its kind and range before
 * converting it. Rotations, array colours and curve keys go through readFloats(), which reads each
 * element with readFloat(). A failed check calls fail() on the reader of the value concerned,
 * which throws with that value's place, so code after a check can rely on it having passed. Curves
 * and gradients are built in a local and assigned last, so a throw leaves the old field whole,
 * while a layer list is built up in the field itself.
 */
#include "engine/scene/FieldCodec.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

namespace engine {

// Each phrase carries its own article, so callers can append it straight after "got ".
std::string FieldReader::kindName() const {
    switch (kind()) {
        case Kind::null: return "null";
        case Kind::boolean: return "a boolean";
        case Kind::integer: return "an integer";
        case Kind::number: return "a number";
        case Kind::string: return "a string";
        case Kind::array: return "an array";
        case Kind::object: return "an object";
    }
    return "?";
}

namespace detail {

float readFloat(const FieldReader& r) {
    if (!r.isNumber()) r.fail("expects a number, got " + r.kindName());
    const double v = r.asNumber();
    // Checked while still a double: 1e39 is finite there but above the largest float, about
    // 3.4e38, so the cast below could not hold it.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) r.fail("number out of range");
    return static_cast<float>(v);
}

// max must not exceed 4: the loop writes r.size() elements into a four-place array, and this bound
// is all that limits it.
std::array<float, 4> readFloats(const FieldReader& r, std::size_t min, std::size_t max) {
    if (r.kind() != FieldReader::Kind::array || r.size() < min || r.size() > max) {
        r.fail("expects an array of " + std::to_string(min) + (min == max ? "" : " to " + std::to_string(max)) +
               " numbers, got " + r.kindName());
    }
    // Places the content leaves out keep these defaults, so a three-number colour gets alpha 1. A
    // caller for which that 1 is wrong has to look at r.size().
    std::array<float, 4> out{0, 0, 0, 1};
    for (std::size_t i = 0; i < r.size(); ++i) out[i] = readFloat(*r.element(i));
    return out;
}

}  // namespace detail

void FieldCodec<int>::read(int& out, const FieldReader& r) {
    if (r.kind() != FieldReader::Kind::integer) r.fail("expects an integer, got " + r.kindName());
    const std::int64_t v = r.asInteger();
    // Compared in 64 bits, so 3000000000 is refused here instead of being changed by the cast.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) r.fail("integer out of range");
    out = static_cast<int>(v);
}

void FieldCodec<Quat>::read(Quat& out, const FieldReader& r) {
    auto f = detail::readFloats(r, 3, 4);
    if (r.size() == 3) {
        out = Quat::fromEuler(Vec3{f[0], f[1], f[2]});
    } else {
        const Quat q{f[0], f[1], f[2], f[3]};
        // Squared in double: a float sum of big components overflows to infinity.
        const double lengthSquared = static_cast<double>(f[0]) * f[0] + static_cast<double>(f[1]) * f[1] +
                                     static_cast<double>(f[2]) * f[2] + static_cast<double>(f[3]) * f[3];
        // The limit is on the squared length, so 1e-12 stands for a length of 1e-6. Anything
        // shorter has no usable direction to normalise.
        if (!(lengthSquared > 1e-12) || !std::isfinite(lengthSquared)) {
            r.fail("expects a rotation quaternion [x, y, z, w] of length above 0");
        }
        const float length = static_cast<float>(std::sqrt(lengthSquared));
        // Content may give a quaternion at any scale: [0, 0, 0, 2] has length 2 and is stored as
        // [0, 0, 0, 1].
        out = {q.x / length, q.y / length, q.z / length, q.w / length};
    }
}

void FieldCodec<Color>::read(Color& out, const FieldReader& r) {
    if (r.kind() == FieldReader::Kind::string) {
        std::string s = r.asString();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        // Digits are checked first because strtoul stops at a bad character without reporting it.
        // The cast is needed since isxdigit is undefined for negative char values.
        if ((s.size() != 6 && s.size() != 8) || !std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
            r.fail("expects a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        }
        // Two hex digits from place i, scaled to 0..1: "#FF8000" gives 255/255 = 1, 128/255 =
        // about 0.502 and 0, with alpha 1 for want of a fourth pair.
        auto channel = [&](std::size_t i) { return static_cast<float>(std::strtoul(s.substr(i, 2).c_str(), nullptr, 16)) / 255.0f; };
        out = {channel(0), channel(2), channel(4), s.size() == 8 ? channel(6) : 1.0f};
        return;
    }
    auto f = detail::readFloats(r, 3, 4);
    out = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<AnimationCurve>::read(AnimationCurve& out, const FieldReader& r) {
    // Owns the "keys" member that the plain pointer below may refer to, so it has to outlive the
    // if block.
    std::unique_ptr<FieldReader> keysHolder;
    const FieldReader* keys = &r;
    if (r.kind() == FieldReader::Kind::object) {
        keysHolder = r.member("keys");
        if (!keysHolder) r.fail("expects a curve: an array of keys [time, value, inTangent, outTangent]");
        keys = keysHolder.get();
    }
    if (keys->kind() != FieldReader::Kind::array) keys->fail("expects an array of keys [time, value, inTangent, outTangent]");
    std::vector<Keyframe> list;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        auto k = keys->element(i);
        auto f = detail::readFloats(*k, 2, 4);
        Keyframe key{f[0], f[1], 0.0f, 0.0f};
        // The key's size decides, not the value: for [0, 5] f[3] holds the default 1, which would
        // otherwise become the out tangent.
        if (k->size() >= 3) key.inTangent = f[2];
        if (k->size() >= 4) key.outTangent = f[3];
        list.push_back(key);
    }
    out = AnimationCurve(std::move(list));
}

void FieldCodec<Gradient>::read(Gradient& out, const FieldReader& r) {
    if (r.kind() != FieldReader::Kind::object) r.fail("expects a gradient {\"colorKeys\": [...], \"alphaKeys\": [...]}");
    // Starts empty, so a list the content omits ends up empty rather than keeping the field's old
    // keys.
    Gradient g;
    if (auto ck = r.member("colorKeys")) {
        if (ck->kind() != FieldReader::Kind::array) ck->fail("expects an array of {\"color\", \"time\"}");
        for (std::size_t i = 0; i < ck->size(); ++i) {
            auto k = ck->element(i);
            auto c = k->member("color");
            auto t = k->member("time");
            if (!c || !t) k->fail("a colour key needs \"color\" and \"time\"");
            GradientColorKey key{};
            FieldCodec<Color>::read(key.color, *c);
            key.time = detail::readFloat(*t);
            g.colorKeys.push_back(key);
        }
    }
    if (auto ak = r.member("alphaKeys")) {
        if (ak->kind() != FieldReader::Kind::array) ak->fail("expects an array of {\"alpha\", \"time\"}");
        for (std::size_t i = 0; i < ak->size(); ++i) {
            auto k = ak->element(i);
            auto a = k->member("alpha");
            auto t = k->member("time");
            if (!a || !t) k->fail("an alpha key needs \"alpha\" and \"time\"");
            g.alphaKeys.push_back(GradientAlphaKey{detail::readFloat(*a), detail::readFloat(*t)});
        }
    }
    out = std::move(g);
}

void FieldCodec<LayerMask>::read(LayerMask& out, const FieldReader& r) {
    if (r.kind() == FieldReader::Kind::integer) {
        // The number is the mask itself, cut to its low 32 bits: 5 selects layers 0 and 2, and -1
        // sets every bit.
        out.bits = static_cast<std::uint32_t>(r.asInteger());
        return;
    }
    if (r.kind() != FieldReader::Kind::array) r.fail("expects an array of layer names, got " + r.kindName());
    // Cleared first because the names are OR-ed in: layers 0 and 3 give 1 | 8 = 9, a repeated name
    // changes nothing, and an empty array selects no layer.
    out.bits = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        auto e = r.element(i);
        if (e->kind() != FieldReader::Kind::string) e->fail("expects a layer name");
        const int layer = e->layerIndex(e->asString());
        if (layer < 0) e->fail("no layer named \"" + e->asString() + "\" in the project settings");
        out.bits |= 1u << layer;
    }
}

}  // namespace engine
