#pragma once
// Moves one object round a horizontal circle about where it stood at start. The angle advances
// by the fixed physics step times the speed once per frame, so it turns faster at higher frame
// rates (a rendering demo, not gameplay).

#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::DebugSystem {

class ObjMover final : public engine::Component {
public:
    engine::Ref<engine::Transform> m_obj;  ///< the object moved
    float m_radius = 0.0f;                 ///< circle radius, metres
    float m_speed = 0.0f;                  ///< radians per second of fixed step
    float m_phase0 = 0.0f;                 ///< start angle, radians

    engine::Vec3 m_origin;  ///< circle centre (at start)
    float m_angle = 0.0f;   ///< current angle, radians (from start)

    static void describe(engine::Fields<ObjMover>& f) {
        f.add("m_obj", &ObjMover::m_obj);
        f.add("m_radius", &ObjMover::m_radius);
        f.add("m_speed", &ObjMover::m_speed);
        f.add("m_phase0", &ObjMover::m_phase0);
    }

private:
    void started() override;
    void update() override;
};

}  // namespace Tarvex::Runtime::DebugSystem
