#pragma once
// A trigger volume at the end of the level: the player walking in wins the level (place 1), on
// every entry.

#include "engine/scene/Component.h"

namespace Tarvex::Runtime::LevelSystem {

class FinishTrigger : public engine::Component {
protected:
    void triggerEntered(engine::Collider& other) override;
};

}  // namespace Tarvex::Runtime::LevelSystem
