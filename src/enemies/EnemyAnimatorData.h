#pragma once
// Settings of an enemy's animation: the animator's float parameter that takes the squared speed
// of the enemy's navigation agent, hashed to the animator's id once, when the asset is loaded.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::CharacterSystem {

class EnemyAnimatorData final : public engine::DataAsset {
public:
    std::string speedParamName = "Speed";  ///< float parameter of the squared speed

    static void describe(engine::Fields<EnemyAnimatorData>& f) { f.add("speedParamName", &EnemyAnimatorData::speedParamName); }

    EnemyAnimatorData() { loaded(); }
    void loaded() override { speedParamId_ = engine::Animator::stringToHash(speedParamName); }

    int SpeedParamId() const { return speedParamId_; }

private:
    int speedParamId_ = 0;  ///< hash of speedParamName
};

}  // namespace Tarvex::Runtime::CharacterSystem
