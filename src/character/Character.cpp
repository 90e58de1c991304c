#include "src/character/Character.h"

#include "src/game/LevelBuilder.h"
#include "src/game/Require.h"
#include "src/level/LevelController.h"

namespace Tarvex::Runtime::CharacterSystem {

void Character::started() {
    auto& builder = Tarvex::require(LevelBuilder::Instance(), "the LevelBuilder");
    Tarvex::require(builder.Level(), "the level controller").RegisterPlayer(*this);
}

}  // namespace Tarvex::Runtime::CharacterSystem
