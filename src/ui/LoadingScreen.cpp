/*
 * Switches its own object on and off from two level builder events, after attaching to the builder
 * at once if it exists, or when its creation is announced.
 */
#include "src/ui/LoadingScreen.h"

#include "src/level/LevelBuilder.h"

namespace Tarvex::Runtime::InterfaceSystem {

void LoadingScreen::created() {
    if (LevelBuilder* builder = LevelBuilder::Instance()) {
        LevelBuilderInstantiatedHandler(*builder);
    } else {
        LevelBuilder::onInstantiated.subscribe(this, &LoadingScreen::LevelBuilderInstantiatedHandler);
    }
}

void LoadingScreen::LevelBuilderInstantiatedHandler(LevelBuilder& builder) {
    // Ends the wait after the first builder, so a later one is not attached to. Called directly
    // from created(), it has no subscription to remove.
    LevelBuilder::onInstantiated.unsubscribe(this, &LoadingScreen::LevelBuilderInstantiatedHandler);
    builder.onLevelLoad.subscribe(this, &LoadingScreen::LevelLoadHandler);
    builder.onLevelSpawn.subscribe(this, &LoadingScreen::LevelSpawnHandler);
}

void LoadingScreen::LevelLoadHandler() { object().setActive(true); }

void LoadingScreen::LevelSpawnHandler(Tarvex::Runtime::LevelSystem::LevelController&) { object().setActive(false); }

}  // namespace Tarvex::Runtime::InterfaceSystem
