/*
 * Hands the scene change to a routine, so started() returns before loading begins.
 */
#include "src/game/EnterPoint.h"

#include "engine/scene/Runtime.h"

void EnterPoint::started() { start(loadMainScene()); }

engine::Routine EnterPoint::loadMainScene() {
    co_await engine::nextFrame();
    engine::Runtime::current().loadScene(1);
}
