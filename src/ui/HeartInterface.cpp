/*
 * Both public calls go through paint(), which records the flag and tints the image to match.
 */
#include "src/ui/HeartInterface.h"

#include "engine/core/Log.h"

namespace Tarvex::Runtime::InterfaceSystem {

void HeartInterface::Show() { paint(true); }

void HeartInterface::Hide() { paint(false); }

void HeartInterface::paint(bool alive) {
    // Recorded before the graphic is looked up, so IsActive() is right even when nothing can be
    // coloured.
    isActive_ = alive;
    static const HeartData defaults;
    const HeartData& colours = data ? *data : defaults;
    if (engine::Graphic* g = graphic.get()) {
        g->setColor(alive ? colours.AliveColor() : colours.DeadColor());
    } else {
        engine::log::error("HeartInterface: field \"graphic\" is missing; the heart cannot be coloured");
    }
}

}  // namespace Tarvex::Runtime::InterfaceSystem
