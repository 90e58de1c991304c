#pragma once
// The sounds of an enemy's body, from the AudioSource on the enemy's root: a thud for every hit it
// takes and a fall when it dies. It outlives the Enemy component (removed at the death) on the
// same object, as does the AudioSource.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::CharacterSystem {

class Enemy;

class EnemyVoice : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> hitClip;    ///< a hit on the body
    std::shared_ptr<engine::AudioClip> deathClip;  ///< the body going down

    static void describe(engine::Fields<EnemyVoice>& f) {
        f.add("hitClip", &EnemyVoice::hitClip);
        f.add("deathClip", &EnemyVoice::deathClip);
    }

protected:
    void created() override;
    void destroying() override;

private:
    void DamagedHandler(Enemy& enemy, float damage);
    void DeathHandler(Enemy& enemy);
    void Play(const std::shared_ptr<engine::AudioClip>& clip);

    engine::Ref<Enemy> enemy_;                 ///< on this object, found at creation
    engine::Ref<engine::AudioSource> source_;  ///< on this object, found at creation
};

}  // namespace Tarvex::Runtime::CharacterSystem
