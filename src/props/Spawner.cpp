#include "src/props/Spawner.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Runtime.h"

namespace Tarvex::Runtime::DebugSystem {

void Spawner::started() {
    if (!spawnTemplate || !spawnTemplate->root()) {
        engine::log::error(displayName() + ": field \"template\" is " +
                           (spawnTemplate ? "a template that did not build" : "not set") + "; nothing is spawned");
        return;
    }
    if (!(timePeriod > 0.0f)) {
        // A period of zero would drop a copy every frame and flood the scene.
        engine::log::error(displayName() + ": field \"timePeriod\" is " + engine::text::formatFloat(timePeriod) +
                           "; it must be above zero, so nothing is spawned");
        return;
    }
    period = engine::waitSeconds(timePeriod);
    isSpawning = true;
    start(spawnLoop());
}

engine::Routine Spawner::spawnLoop() {
    while (isSpawning) {
        co_await period;
        spawnOne();
    }
}

void Spawner::spawnOne() {
    const engine::SceneObject* prototype = spawnTemplate ? spawnTemplate->root() : nullptr;
    if (!prototype) return;  // checked at start; a template never loses its prototype
    // Drawn one by one, in this order: the order of the draws is part of what a seed replays.
    const float x = engine::Random::range(0.0f, 360.0f);
    const float y = engine::Random::range(0.0f, 360.0f);
    const float z = engine::Random::range(0.0f, 360.0f);
    engine::Runtime::current().instantiate(*prototype, transform().position(), engine::Quat::fromEuler(x, y, z));
}

void Spawner::triggerEntered(engine::Collider& other) { engine::Runtime::current().destroy(other.object()); }

}  // namespace Tarvex::Runtime::DebugSystem
