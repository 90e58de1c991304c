/*
 * Opens a GlWindow preset to be hidden and offscreen; a width or height of zero or less gets
 * GlWindow's own default.
 */
#include "engine/platform/OffscreenGl.h"

namespace engine {

namespace {

GlWindow::Options offscreenOptions(int width, int height) {
    GlWindow::Options o;
    o.title = "Tarvex offscreen";
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.offscreen = true;
    return o;
}

}  // namespace

OffscreenGl::OffscreenGl(int width, int height) : window_(offscreenOptions(width, height)) {}

}  // namespace engine
