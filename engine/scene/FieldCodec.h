/*
 * Picks, by a field's C++ type, the code that reads it from a FieldReader and the code that copies
 * it between owners. Fields<Owner> calls both through FieldCodec<V>, so supporting a new field
 * type means adding a specialisation with a static read() and copy(). Plain values and shared
 * assets inherit a copy by assignment; references go through the CloneMap instead, and vectors
 * pass it down to their elements. Bad content leaves read() as a ContentError thrown by fail(),
 * which never returns, so several branches end in it without a return statement.
 */
#pragma once
// How each kind of reflected field is read from content and copied with a hierarchy.
//
// Content forms: numbers and booleans as JSON; enums as their number or (when EnumNames is
// given) their name; Vec2/3/4 and Color as arrays ("#RRGGBBAA" also for colours); rotations as
// Euler degrees [x, y, z] or a quaternion [x, y, z, w]; curves as key lists [[t, v, in, out]];
// references to objects and components as the local id in the same file (null for none);
// data assets and templates as paths under content/ (assets also inline).

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Component.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Template.h"

namespace engine {

/// Specialise with `static constexpr std::array<std::pair<E, std::string_view>, N> entries` to
/// let content name an enum's values.
template <class E>
struct EnumNames;

// Enable exists only so that a partial specialisation can select a whole family of types by a
// condition, as the enum one does; users write FieldCodec<V>.
template <class V, class Enable = void>
struct FieldCodec {
    // The condition depends on V, so it fires only when an unsupported type is actually used. A
    // plain false could be rejected as soon as the template is parsed.
    static_assert(sizeof(V) == 0, "no FieldCodec for this field type");
};

namespace detail {
/// Copies by assignment: values and shared assets.
template <class V>
struct AssignCopy {
    // The map is ignored, so this suits only types that hold no reference to be remapped. For a
    // shared_ptr the copy shares the asset rather than duplicating it.
    static void copy(const V& from, V& to, const CloneMap&) { to = from; }
};
float readFloat(const FieldReader& r);
std::array<float, 4> readFloats(const FieldReader& r, std::size_t min, std::size_t max);
}  // namespace detail

template <>
struct FieldCodec<float> : detail::AssignCopy<float> {
    // Whole numbers are accepted too, since readFloat() tests isNumber(), which covers both
    // numeric kinds.
    static void read(float& out, const FieldReader& r) { out = detail::readFloat(r); }
};
template <>
struct FieldCodec<double> : detail::AssignCopy<double> {
    static void read(double& out, const FieldReader& r) {
        // Reads the double directly instead of through readFloat(), which would round it to float
        // precision and refuse values beyond the float range.
        if (!r.isNumber()) r.fail("expects a number, got " + r.kindName());
        out = r.asNumber();
    }
};
template <>
struct FieldCodec<int> : detail::AssignCopy<int> {
    static void read(int& out, const FieldReader& r);
};
template <>
struct FieldCodec<bool> : detail::AssignCopy<bool> {
    static void read(bool& out, const FieldReader& r) {
        // Numbers are not taken as booleans: 0 and 1 fail here.
        if (r.kind() != FieldReader::Kind::boolean) r.fail("expects true or false, got " + r.kindName());
        out = r.asBool();
    }
};
template <>
struct FieldCodec<std::string> : detail::AssignCopy<std::string> {
    static void read(std::string& out, const FieldReader& r) {
        if (r.kind() != FieldReader::Kind::string) r.fail("expects a string, got " + r.kindName());
        out = r.asString();
    }
};

// An enum with an EnumNames specialisation accepts its listed numbers and names; one without
// accepts only integers.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : detail::AssignCopy<E> {
    static void read(E& out, const FieldReader& r) {
        if (r.kind() == FieldReader::Kind::integer) {
            // Only values the enumeration has: code switching over it meets no stranger.
            const std::int64_t v = r.asInteger();
            // EnumNames is only declared in general, so this test is false unless it has been
            // specialised for E. The specialisation must be visible before this codec is first
            // instantiated for E.
            if constexpr (requires { EnumNames<E>::entries; }) {
                for (const auto& [value, text] : EnumNames<E>::entries) {
                    if (static_cast<std::int64_t>(value) == v) {
                        out = value;
                        return;
                    }
                }
                r.fail("enumeration value " + std::to_string(v) + " is not one of its named values");
            } else {
                using U = std::underlying_type_t<E>;
                // With no list to match, the value only has to fit the underlying type: for an
                // 8-bit unsigned one 255 passes, while 256 and -1 fail. The upper bound is
                // compared unsigned because the maximum of a 64-bit unsigned type would turn into
                // -1 as int64_t.
                if (v < static_cast<std::int64_t>(std::numeric_limits<U>::min()) ||
                    (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<U>::max()))) {
                    r.fail("enumeration value " + std::to_string(v) + " out of range");
                }
                out = static_cast<E>(v);
                return;
            }
        }
        if constexpr (requires { EnumNames<E>::entries; }) {
            if (r.kind() == FieldReader::Kind::string) {
                const std::string name = r.asString();
                for (const auto& [value, text] : EnumNames<E>::entries) {
                    // The match is exact, including case.
                    if (text == name) {
                        out = value;
                        return;
                    }
                }
                r.fail("unknown value \"" + name + "\"");
            }
        }
        r.fail("expects an enumeration value, got " + r.kindName());
    }
};

template <>
struct FieldCodec<Vec2> : detail::AssignCopy<Vec2> {
    static void read(Vec2& out, const FieldReader& r) {
        // Equal bounds make the count strict: a Vec2 given three numbers fails instead of dropping
        // the last.
        auto f = detail::readFloats(r, 2, 2);
        out = {f[0], f[1]};
    }
};
template <>
struct FieldCodec<Vec3> : detail::AssignCopy<Vec3> {
    static void read(Vec3& out, const FieldReader& r) {
        auto f = detail::readFloats(r, 3, 3);
        out = {f[0], f[1], f[2]};
    }
};
template <>
struct FieldCodec<Vec4> : detail::AssignCopy<Vec4> {
    static void read(Vec4& out, const FieldReader& r) {
        auto f = detail::readFloats(r, 4, 4);
        out = {f[0], f[1], f[2], f[3]};
    }
};
template <>
struct FieldCodec<Quat> : detail::AssignCopy<Quat> {
    static void read(Quat& out, const FieldReader& r);
};
template <>
struct FieldCodec<Color> : detail::AssignCopy<Color> {
    static void read(Color& out, const FieldReader& r);
};
template <>
struct FieldCodec<AnimationCurve> : detail::AssignCopy<AnimationCurve> {
    static void read(AnimationCurve& out, const FieldReader& r);
};
template <>
struct FieldCodec<Gradient> : detail::AssignCopy<Gradient> {
    static void read(Gradient& out, const FieldReader& r);
};
template <>
struct FieldCodec<LayerMask> : detail::AssignCopy<LayerMask> {
    static void read(LayerMask& out, const FieldReader& r);
};

namespace detail {
/// The target of a local reference, as the field's type; fails with what it found instead.
template <class T>
T* resolveLocal(const FieldReader& r) {
    // Checked before asInteger() is used as an id, so a name or a path gets a message saying what
    // was expected.
    if (r.kind() != FieldReader::Kind::integer) r.fail("expects a local id (integer) or null, got " + r.kindName());
    Tracked* found = r.localObject(r.asInteger());
    if (!found) r.fail("no object or component has local id " + std::to_string(r.asInteger()) + " in this file");
    // A transform may be named by its object's id or by that of any component on it; both lead to
    // the owning object's transform. The SceneObject branch below is equally lenient.
    if constexpr (std::is_same_v<T, Transform>) {
        if (auto* o = dynamic_cast<SceneObject*>(found)) return &o->transform();
        if (auto* c = dynamic_cast<Component*>(found)) return &c->transform();
    } else if constexpr (std::is_same_v<T, SceneObject>) {
        if (auto* o = dynamic_cast<SceneObject*>(found)) return o;
        if (auto* c = dynamic_cast<Component*>(found)) return &c->object();
    } else {
        // The exact component is tried first. An object's id also works when the object has a
        // component of type T, which spares content from naming that component by its own id.
        if (auto* t = dynamic_cast<T*>(found)) return t;
        if (auto* o = dynamic_cast<SceneObject*>(found)) {
            if (T* t = o->getComponent<T>()) return t;
        }
    }
    // Reached when the id exists but leads to nothing of type T; the message names what was found.
    r.fail("local id " + std::to_string(r.asInteger()) + " is " + found->displayName() + ", not a " + typeNameOf<T>());
}
}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>> {
    static void read(Ref<T>& out, const FieldReader& r) {
        if (r.isNull()) {
            out.reset();
            return;
        }
        out.reset(detail::resolveLocal<T>(r));
    }
    // Assigning from directly would skip the map, and a copied hierarchy would keep pointing at
    // whatever the source pointed at.
    static void copy(const Ref<T>& from, Ref<T>& to, const CloneMap& map) { to.reset(map.remap(from.get())); }
};

template <class T>
struct FieldCodec<std::shared_ptr<T>> : detail::AssignCopy<std::shared_ptr<T>> {
    static void read(std::shared_ptr<T>& out, const FieldReader& r) {
        if (r.isNull()) {
            out.reset();
            return;
        }
        // Chosen at compile time, because templates and data assets come from different reader
        // calls and only the latter need a cast to the field's type.
        if constexpr (std::is_same_v<T, Template>) {
            out = r.templateAsset();
        } else {
            static_assert(std::is_base_of_v<DataAsset, T>, "shared fields name data assets or templates");
            std::shared_ptr<DataAsset> a = r.asset();
            // The cast yields null for an asset of another type, so the test below catches a valid
            // path naming the wrong kind of asset. The field has already been overwritten by then.
            out = std::dynamic_pointer_cast<T>(a);
            if (!out) r.fail("names an asset that is not a " + typeNameOf<T>());
        }
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static void read(std::vector<V>& out, const FieldReader& r) {
        if (r.kind() != FieldReader::Kind::array) r.fail("expects an array, got " + r.kindName());
        out.clear();
        // Clearing first makes each element start from its default value, so nothing from the old
        // list survives in an element. A failure part way leaves the new length with the later
        // elements still at their defaults.
        out.resize(r.size());
        for (std::size_t i = 0; i < out.size(); ++i) FieldCodec<V>::read(out[i], *r.element(i));
    }
    static void copy(const std::vector<V>& from, std::vector<V>& to, const CloneMap& map) {
        to.resize(from.size());
        // Goes element by element rather than assigning the vector, so that a vector of Ref has
        // each entry remapped; nested vectors recurse the same way.
        for (std::size_t i = 0; i < from.size(); ++i) FieldCodec<V>::copy(from[i], to[i], map);
    }
};

}  // namespace engine
