#pragma once

namespace engine {
/// Registers the camera motion settings (head bob, landing dip, field-of-view kick) with the
/// content registry.
void registerMotionTypes();
}  // namespace engine
