#pragma once
// Moves a pistol's barrel (slide) and trigger at each shot: the trigger snaps to its pulled
// pose, then both blend to their end poses over the recoil phase and the barrel blends back to
// its start over the return phase, all in scaled seconds. It listens to shots only while the
// pistol's renderer is visible (its VisibleHandler); a shot off screen leaves the parts alone.
//
// Each visibility report of true subscribes once more (a second subscription runs a second,
// identical routine per shot); each false removes one.

#include <memory>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/FieldCodec.h"
#include "src/items/WeaponAnimatorData.h"

namespace Orbin::Visual {
class VisibleHandler;
}

namespace Tarvex::Runtime::CharacterSystem {

class Weapon;

class WeaponRecoilAnimator final : public engine::Component {
public:
    /// A moving part and its two poses.
    struct Animationable {
        engine::Ref<engine::Transform> start;   ///< rest pose
        engine::Ref<engine::Transform> end;     ///< moved pose
        engine::Ref<engine::Transform> target;  ///< the part that moves
    };

    std::shared_ptr<WeaponAnimatorData> data;  ///< durations and curves
    Animationable barrel;                      ///< the slide
    Animationable trigger;                     ///< the trigger

    static void describe(engine::Fields<WeaponRecoilAnimator>& f) {
        f.add("data", &WeaponRecoilAnimator::data);
        f.add("barrel", &WeaponRecoilAnimator::barrel);
        f.add("trigger", &WeaponRecoilAnimator::trigger);
    }

protected:
    void created() override;
    void started() override;
    void destroying() override;

private:
    void VisibilityHandler(bool isVisible);
    void ShotHandler(Weapon& weapon);
    engine::Routine ShotRoutine();

    engine::Ref<Orbin::Visual::VisibleHandler> visibleHandler_;  ///< first at or below this object
    engine::Ref<Weapon> weapon_;                                  ///< at or above this object
};

}  // namespace Tarvex::Runtime::CharacterSystem

/// Content writes a part as {"start": id, "end": id, "target": id} (local ids of transforms'
/// objects); a copy points into the copied tree.
template <>
struct engine::FieldCodec<Tarvex::Runtime::CharacterSystem::WeaponRecoilAnimator::Animationable> {
    using Part = Tarvex::Runtime::CharacterSystem::WeaponRecoilAnimator::Animationable;
    static void read(Part& out, const FieldReader& r) {
        if (r.kind() != FieldReader::Kind::object) r.fail("expects an object {\"start\", \"end\", \"target\"}, got " + r.kindName());
        std::size_t known = 0;
        for (auto [name, ref] : {std::pair{"start", &out.start}, std::pair{"end", &out.end}, std::pair{"target", &out.target}}) {
            if (auto m = r.member(name)) {
                FieldCodec<Ref<Transform>>::read(*ref, *m);
                ++known;
            }
        }
        if (r.size() > known) r.fail("only \"start\", \"end\" and \"target\" can be set here");
    }
    static void copy(const Part& from, Part& to, const CloneMap& map) {
        FieldCodec<Ref<Transform>>::copy(from.start, to.start, map);
        FieldCodec<Ref<Transform>>::copy(from.end, to.end, map);
        FieldCodec<Ref<Transform>>::copy(from.target, to.target, map);
    }
};
