/*
 * Lets a trail outlive its bullet: it subscribes to the bullet's onHit on creation, detaches when
 * that fires, and runs a routine that destroys its object after the trail's time.
 */
#include "src/items/BulletTrail.h"

#include "engine/render/TrailRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"
#include "src/items/Bullet.h"
#include "src/shared/Require.h"

namespace Tarvex::Runtime::CharacterSystem {

void BulletTrail::created() {
    // The render object is detached at the bullet's start, so the bullet is found now.
    require(getComponentInParent<Bullet>(), "the Bullet above this trail").onHit.subscribe(this, &BulletTrail::HitHandler);
}

void BulletTrail::HitHandler(Bullet& bullet) {
    bullet.onHit.unsubscribe(this, &BulletTrail::HitHandler);
    // Must happen inside the event, because the bullet destroys the render object above this one
    // right after raising it.
    transform().setParent(nullptr, true);
    const auto& trail = require(getComponent<engine::TrailRenderer>(), "the TrailRenderer on this object");
    start(Delay(trail.time));
}

engine::Routine BulletTrail::Delay(float delay) {
    float t = 0.0f;
    // A time of 0 skips the loop and destroys at once.
    while (t < delay) {
        co_await engine::nextFrame();
        t += engine::Time::current().deltaTime();
    }
    engine::Runtime::current().destroy(object());
}

}  // namespace Tarvex::Runtime::CharacterSystem
