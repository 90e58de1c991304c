#pragma once
// The trail of a bullet, on an object below its render object with a trail renderer. When the
// bullet hits, the trail leaves the bullet (keeping its world pose), so it stays where it is
// while its last points fade, and removes itself after the trail's lifetime in scaled seconds.

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::CharacterSystem {

class Bullet;

class BulletTrail final : public engine::Component {
public:
    static void describe(engine::Fields<BulletTrail>&) {}

protected:
    void created() override;

private:
    void HitHandler(Bullet& bullet);
    engine::Routine Delay(float delay);
};

}  // namespace Tarvex::Runtime::CharacterSystem
