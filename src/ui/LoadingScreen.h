#pragma once
// Covers the screen while a level loads: shown when a load is requested, hidden when the new
// level's controller registers. Its subscriptions work while its object is inactive.

#include "engine/scene/Component.h"

class LevelBuilder;

namespace Tarvex::Runtime::LevelSystem {
class LevelController;
}

namespace Tarvex::Runtime::InterfaceSystem {

class LoadingScreen final : public engine::Component {
private:
    void created() override;
    void LevelBuilderInstantiatedHandler(LevelBuilder& builder);
    void LevelLoadHandler();
    void LevelSpawnHandler(Tarvex::Runtime::LevelSystem::LevelController& level);
};

}  // namespace Tarvex::Runtime::InterfaceSystem
