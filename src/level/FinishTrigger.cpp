/*
 * Passes a collider's entry to the current game flow as a win when its object is tagged "Player",
 * ignoring others.
 */
#include "src/level/FinishTrigger.h"

#include "engine/physics/Collider.h"
#include "src/shared/IGameFlow.h"
#include "src/shared/Require.h"

namespace Tarvex::Runtime::LevelSystem {

void FinishTrigger::triggerEntered(engine::Collider& other) {
    if (!other.object().compareTag("Player")) return;
    require(IGameFlow::current.get(), "the game manager").GoToResult(true, 1);
}

}  // namespace Tarvex::Runtime::LevelSystem
