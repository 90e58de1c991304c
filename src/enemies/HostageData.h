#pragma once
// Settings of a hostage: its sit and stand states (hashed to the animator's ids once, when the
// asset is loaded: stand first, then sit), the stand-up cross-fade, the smile's fade-out in scaled
// seconds and the body's materials waiting and saved.

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/render/Material.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::CharacterSystem {

class HostageData final : public engine::DataAsset {
public:
    std::string standAnimationName = "Stand";         ///< state played when saved
    std::string sitAnimationName = "Sit";             ///< state played at creation
    float standTransitionTime = 0.25f;                ///< cross-fade into standing, a fraction of the stand state's length
    float smileFadeoutTime = 0.5f;                    ///< scaled seconds of the smile's fade
    std::shared_ptr<engine::Material> idleMaterial;   ///< body material while waiting
    std::shared_ptr<engine::Material> savedMaterial;  ///< body material once saved

    static void describe(engine::Fields<HostageData>& f) {
        f.add("standAnimationName", &HostageData::standAnimationName);
        f.add("sitAnimationName", &HostageData::sitAnimationName);
        f.add("standTransitionTime", &HostageData::standTransitionTime);
        f.add("smileFadeoutTime", &HostageData::smileFadeoutTime);
        f.add("idleMaterial", &HostageData::idleMaterial);
        f.add("savedMaterial", &HostageData::savedMaterial);
    }

    HostageData() { loaded(); }
    void loaded() override {
        standStateId_ = engine::Animator::stringToHash(standAnimationName);
        sitStateId_ = engine::Animator::stringToHash(sitAnimationName);
    }

    int StandStateId() const { return standStateId_; }
    int SitStateId() const { return sitStateId_; }
    float StandTransitionTime() const { return standTransitionTime; }
    float SmileFadeoutTime() const { return smileFadeoutTime; }
    const std::shared_ptr<engine::Material>& IdleMaterial() const { return idleMaterial; }
    const std::shared_ptr<engine::Material>& SavedMaterial() const { return savedMaterial; }

private:
    int standStateId_ = 0;  ///< hash of standAnimationName
    int sitStateId_ = 0;    ///< hash of sitAnimationName
};

}  // namespace Tarvex::Runtime::CharacterSystem
