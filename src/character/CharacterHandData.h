#pragma once
// Settings of the first-person hand's gestures: the animator states of the three poses and the
// length of the cross-fades between them (a fraction of the target state's length). The state
// names are hashed to the animator's ids once, when the asset is loaded.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::CharacterSystem {

class CharacterHandData final : public engine::DataAsset {
public:
    std::string pistolGestureName = "Pistol";  ///< state of the holding pose
    std::string fistGestureName = "Fist";      ///< state of the empty-hand pose
    std::string grabGestureName = "Grab";      ///< state of the reaching pose
    float transitionTime = 0.125f;             ///< cross-fade length, fraction of the target state's length

    static void describe(engine::Fields<CharacterHandData>& f) {
        f.add("pistolGestureName", &CharacterHandData::pistolGestureName);
        f.add("fistGestureName", &CharacterHandData::fistGestureName);
        f.add("grabGestureName", &CharacterHandData::grabGestureName);
        f.add("transitionTime", &CharacterHandData::transitionTime);
    }

    CharacterHandData() { loaded(); }
    void loaded() override {
        pistolGestureId_ = engine::Animator::stringToHash(pistolGestureName);
        fistGestureId_ = engine::Animator::stringToHash(fistGestureName);
        grabGestureId_ = engine::Animator::stringToHash(grabGestureName);
    }

    int PistolGestureId() const { return pistolGestureId_; }
    int FistGestureId() const { return fistGestureId_; }
    int GrabGestureId() const { return grabGestureId_; }
    float TransitionTime() const { return transitionTime; }

private:
    int pistolGestureId_ = 0;  ///< hash of pistolGestureName
    int fistGestureId_ = 0;    ///< hash of fistGestureName
    int grabGestureId_ = 0;    ///< hash of grabGestureName
};

}  // namespace Tarvex::Runtime::CharacterSystem
