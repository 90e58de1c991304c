#pragma once
// A hostage seated in a zone. It waits, seated, until its zone is cleared; then it stands up,
// takes its saved look and shows a smile that fades out over the data's fade time in scaled
// seconds (so it slows with the world). An AudioSource on its object, when there is one, plays
// its cheer as it is saved. It takes no damage.

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "src/enemies/HostageData.h"

namespace Tarvex::Runtime::LevelSystem {
class GameZone;
}

namespace Tarvex::Runtime::CharacterSystem {

class HostageController : public engine::Component {
public:
    std::shared_ptr<HostageData> data;             ///< settings
    engine::Ref<engine::SpriteRenderer> smile;     ///< shown when saved, then faded out
    engine::Ref<engine::Renderer> renderer;        ///< the body, whose material shows waiting or saved

    static void describe(engine::Fields<HostageController>& f) {
        f.add("data", &HostageController::data);
        f.add("smile", &HostageController::smile);
        f.add("renderer", &HostageController::renderer);
    }

    engine::Animator* GetAnimator() const { return animator_.get(); }
    /// Whether its zone has been cleared.
    bool IsSaved() const { return saved_; }

protected:
    void created() override;
    void destroying() override;

private:
    void ClearHandler(LevelSystem::GameZone& zone);
    engine::Routine SmileFadeout();
    const HostageData& Data() const;

    engine::Ref<engine::Animator> animator_;     ///< on this object, found at creation
    engine::Ref<LevelSystem::GameZone> zone_;    ///< whose onClear it hears
    bool saved_ = false;                         ///< the zone has been cleared
};

}  // namespace Tarvex::Runtime::CharacterSystem
