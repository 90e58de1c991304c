/*
 * Anchors two emitter transforms to the screen's side edges by converting pixel points through the
 * camera, then shifting the results in world space. All three references are required before
 * either transform is touched.
 */
#include "src/visual/PlacingConfetti.h"

#include "engine/core/Screen.h"
#include "src/shared/Require.h"

namespace Orbin::Visual {

void PlacingConfetti::enabled() {
    const engine::Camera& cam = Tarvex::require(camera.get(), "field \"camera\"");
    engine::Transform& l = Tarvex::require(left.get(), "field \"left\"");
    engine::Transform& r = Tarvex::require(right.get(), "field \"right\"");
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    const float depth = cam.nearClipPlane;
    // Integer division sets the height: with h = 1000 the left point is at y = 800 and the right
    // one, using h / 7 = 142, at y = 858.
    l.setPosition(cam.screenToWorldPoint(engine::Vec3{0.0f, static_cast<float>(h - h / 5), depth}));
    r.setPosition(cam.screenToWorldPoint(engine::Vec3{static_cast<float>(w), static_cast<float>(h - h / 7), depth}));
    l.translate(engine::Vec3{-offset, 0.0f, 0.0f});
    r.translate(engine::Vec3{offset, 0.0f, 0.0f});
    r.translate(engine::Vec3{0.0f, 0.0f, 5.0f});
    l.translate(engine::Vec3{0.0f, 0.0f, 5.0f});
}

}  // namespace Orbin::Visual
