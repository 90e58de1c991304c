#pragma once
// The level's elevator (a door): it opens when the level's main zone is cleared, by playing its
// opening state at once, and its indicator's particles turn green from then on. An AudioSource
// on its object, when there is one, plays as the door opens.
//
// Order: it subscribes before its first frame, to the zone of the level that registered with the
// LevelBuilder (at the level controller's creation, so before any start step of the level).

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::LevelSystem {

class GameZone;

class ElevatorController : public engine::Component {
public:
    std::string animationName = "OpenTheDoor";             ///< the animator state that opens it
    engine::Ref<engine::ParticleSystem> particleSystem;    ///< the indicator, green once open

    static void describe(engine::Fields<ElevatorController>& f) {
        f.add("animationName", &ElevatorController::animationName);
        f.add("particleSystem", &ElevatorController::particleSystem);
    }

    /// Whether the zone it waits for has been cleared.
    bool IsOpen() const { return open_; }

protected:
    void created() override;
    void started() override;
    void destroying() override;

private:
    void ClearHandler(GameZone& zone);

    engine::Ref<engine::Animator> animator_;  ///< on this object, found at creation
    int animationId_ = 0;                     ///< the hash of animationName
    engine::Ref<GameZone> zone_;              ///< whose onClear it hears
    bool open_ = false;                       ///< the clear has come
};

}  // namespace Tarvex::Runtime::LevelSystem
