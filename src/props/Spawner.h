#pragma once
// Drops a copy of its template at its own position every `timePeriod` seconds of scaled time,
// each turned by a random rotation (Euler x, y, z drawn in that order, each 0..360 degrees); the
// first copy comes one period after start. Anything with a body that enters the spawner's own
// trigger volume is destroyed (at the end of the frame), its own fresh copies included when they
// overlap it, so a spawner over a pit both feeds and empties a scene.

#include <memory>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Template.h"

namespace engine {
class Collider;
}

namespace Tarvex::Runtime::DebugSystem {

class Spawner final : public engine::Component {
public:
    float timePeriod = 0.0f;                               ///< seconds of scaled time between spawns
    std::shared_ptr<engine::Template> spawnTemplate;       ///< what is copied (content field "template")
    engine::Wait period{engine::WaitKind::scaledSeconds};  ///< the wait of timePeriod, made at start
    bool isSpawning = false;                               ///< the spawn loop runs while this is set

    static void describe(engine::Fields<Spawner>& f) {
        f.add("timePeriod", &Spawner::timePeriod);
        f.add("template", &Spawner::spawnTemplate);
    }

private:
    void started() override;
    void triggerEntered(engine::Collider& other) override;

    engine::Routine spawnLoop();
    /// One copy of the template here, at a random rotation.
    void spawnOne();
};

}  // namespace Tarvex::Runtime::DebugSystem
