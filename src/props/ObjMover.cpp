/*
 * Places the object from a fixed centre and an accumulated angle, so position errors do not build
 * up from frame to frame.
 */
#include "src/props/ObjMover.h"

#include <cmath>

#include "engine/time/Time.h"
#include "src/shared/Require.h"

namespace Tarvex::Runtime::DebugSystem {

void ObjMover::started() {
    m_angle = m_phase0;
    m_origin = Tarvex::require(m_obj.get(), "field \"m_obj\"").position();
}

void ObjMover::update() {
    engine::Transform* moved = m_obj.get();
    if (!moved) return;  // reported at start
    moved->setPosition(m_origin + engine::Vec3{m_radius * std::cos(m_angle), 0.0f, m_radius * std::sin(m_angle)});
    // Advanced after the move, so the first frame shows m_phase0 itself.
    m_angle += engine::Time::current().fixedDeltaTime() * m_speed;
}

}  // namespace Tarvex::Runtime::DebugSystem
