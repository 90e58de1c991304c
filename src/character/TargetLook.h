#pragma once
// Turns the player toward the heading of a followed transform (the aim target riding the guide
// path): each smoothing step closes rotationSmooth × frame time of the heading gap, the short
// way round; pitch and roll stay as they were. Owned by the FirstPersonController, inactive
// until Init.

#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Transform.h"

namespace Tarvex::Runtime::CharacterSystem {

class TargetLook {
public:
    float rotationSmooth = 3.0f;             ///< share of the gap closed per second of frame time
    engine::Ref<engine::Transform> target;   ///< whose heading is followed
    engine::Ref<engine::Transform> look;     ///< what is turned
    bool initialized = false;                ///< set by Init
    engine::Vec3 eulerRotation{0, 0, 0};     ///< scratch, degrees

    /// Stores both transforms and starts the smoothing.
    void Init(engine::Transform* look, engine::Transform* target);
    /// One smoothing step over `deltaTime` seconds (the scaled frame time); does nothing before
    /// Init or while either transform is absent.
    void Smooth(float deltaTime);
};

}  // namespace Tarvex::Runtime::CharacterSystem

/// Content writes it as {"rotationSmooth": 3}; the transforms are given at run time by Init, so
/// a copy takes only the smoothing and starts uninitialised.
template <>
struct engine::FieldCodec<Tarvex::Runtime::CharacterSystem::TargetLook> {
    using TargetLook = Tarvex::Runtime::CharacterSystem::TargetLook;
    static void read(TargetLook& out, const FieldReader& r) {
        if (r.kind() != FieldReader::Kind::object) r.fail("expects an object {\"rotationSmooth\": ...}, got " + r.kindName());
        const auto smooth = r.member("rotationSmooth");
        if (r.size() > (smooth ? 1u : 0u)) r.fail("only \"rotationSmooth\" can be set here");
        if (smooth) FieldCodec<float>::read(out.rotationSmooth, *smooth);
    }
    static void copy(const TargetLook& from, TargetLook& to, const CloneMap&) {
        to = TargetLook{};
        to.rotationSmooth = from.rotationSmooth;
    }
};
