/*
 * Ties the level to its builder and its player, then moves the cart along the path each frame to
 * lead the character. update() relies on RegisterPlayer() having run first.
 */
#include "src/level/LevelController.h"

#include <cmath>

#include "src/character/Character.h"
#include "src/level/LevelBuilder.h"
#include "src/shared/Require.h"

namespace Tarvex::Runtime::LevelSystem {

void LevelController::created() {
    Tarvex::require(LevelBuilder::Instance(), "the LevelBuilder").RegisterLevel(*this);
    steps = Tarvex::require(path.get(), "field \"path\"").resolution;
}

void LevelController::RegisterPlayer(Character& character) {
    character_.reset(&character);
    onCharacterSpawn.raise(character);
}

void LevelController::update() {
    const Character& c = Tarvex::require(character_.get(), "a registered character");
    engine::PathCart& theCart = Tarvex::require(cart.get(), "field \"cart\"");
    const engine::WaypointPath& thePath = Tarvex::require(path.get(), "field \"path\"");
    const engine::Vec3 ahead = c.transform().position() + c.transform().forward() * 3.0f;
    // The search starts from the cart's current place: position 2.4 gives ceil(1.4) = 2, and
    // position 3.0 also gives 2.
    const int startSegment = static_cast<int>(std::ceil(theCart.position - 1.0f));
    theCart.setPosition(thePath.findClosestPoint(ahead, startSegment, -1, steps));
}

}  // namespace Tarvex::Runtime::LevelSystem
