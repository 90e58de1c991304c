#pragma once
// Keeps the Mesa drivers loaded until the process ends.
//
// Why: when the last GL context goes, its *_dri.so (and, on EGL, libEGL_mesa) is unloaded; what
// the driver still holds from its own globals then reads as a leak with no stack
// (LeakSanitizer can no longer see the library). Pinning the drivers keeps those blocks
// reachable, so leak checks stay on in full.

namespace engine {

/// Marks every loaded Mesa driver as never to be unloaded; call while a GL context is still alive.
void keepGlDriversLoaded();

}  // namespace engine
