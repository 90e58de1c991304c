#pragma once
// One per level scene: announces the level to the LevelBuilder at creation, takes the player
// character's registration (as the character's IPlayerLevel), names the main zone, and keeps the aim target (the cart) on the
// guide path at the point nearest to three units in front of the player, every frame.

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/path/PathCart.h"
#include "engine/scene/Fields.h"
#include "src/enemies/GameZone.h"
#include "src/shared/IPlayerLevel.h"

namespace Tarvex::Runtime::CharacterSystem {
class Character;
}

namespace Tarvex::Runtime::LevelSystem {

class LevelController final : public engine::Component, public IPlayerLevel {
public:
    using Character = Tarvex::Runtime::CharacterSystem::Character;

    /// Raised with the character that registered.
    engine::Event<Character&> onCharacterSpawn;

    engine::Ref<engine::WaypointPath> path;  ///< the guide path
    engine::Ref<engine::PathCart> cart;      ///< rides the path; its object is the aim target
    engine::Ref<GameZone> gameZone;          ///< the main zone, whose clearing opens the elevator

    static void describe(engine::Fields<LevelController>& f) {
        f.add("path", &LevelController::path);
        f.add("cart", &LevelController::cart);
        f.add("gameZone", &LevelController::gameZone);
    }

    /// Called by the character before its first frame.
    void RegisterPlayer(Character& character) override;

    Character* GetCharacter() const override { return character_.get(); }
    /// The cart's transform; null without a cart.
    engine::Transform* AimTarget() const override { return cart ? &cart->transform() : nullptr; }
    GameZone* GetGameZone() const { return gameZone.get(); }
    /// Sampling steps per segment for the closest-point query, read from the path at creation.
    int Steps() const { return steps; }

private:
    void created() override;
    void update() override;

    int steps = 0;                          ///< from path at creation
    engine::Ref<Character> character_;      ///< the registered player
};

}  // namespace Tarvex::Runtime::LevelSystem
