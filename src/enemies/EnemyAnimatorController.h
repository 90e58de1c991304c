#pragma once
// On an enemy's model, next to its animator: keeps the model's untagged colliders inert while the
// enemy lives, feeds the animator the squared speed of the enemy's agent every frame, and at the
// enemy's death freezes the animation and, one physics step later, turns the body parts into a
// ragdoll on the "Corpse" layer.
//
// Lifetime: the controller removes itself at the death; the corpse conversion is a routine of the
// model's object, so it runs to its end all the same.

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "src/enemies/EnemyAnimatorData.h"

namespace Tarvex::Runtime::CharacterSystem {

class Enemy;

class EnemyAnimatorController : public engine::Component {
public:
    std::shared_ptr<EnemyAnimatorData> data;  ///< parameter names

    static void describe(engine::Fields<EnemyAnimatorController>& f) { f.add("data", &EnemyAnimatorController::data); }

protected:
    void created() override;
    void update() override;
    void destroying() override;

private:
    void DeathHandler(Enemy& enemy);
    /// Waits one physics step, then makes every body part tagged "Enemy" a solid, simulated,
    /// untagged part on the corpse layer.
    static engine::Routine CorpseConversion(engine::Ref<engine::SceneObject> model);

    engine::Ref<Enemy> enemy_;             ///< on this object or above, found at creation
    engine::Ref<engine::Animator> animator_;  ///< on this object, found at creation
};

}  // namespace Tarvex::Runtime::CharacterSystem
