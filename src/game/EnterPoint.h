#pragma once
// The entry scene's one component: waits a frame, then loads the scene at build index 1 (the
// one with the managers, windows and loading screen) in single mode.

#include "engine/scene/Component.h"

class EnterPoint final : public engine::Component {
private:
    void started() override;
    engine::Routine loadMainScene();
};
