/*
 * Advances the cart by speed and poses its object through place() on each position write; at speed
 * 0, update() leaves the pose alone.
 */
#include "engine/path/PathCart.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace engine {

void PathCart::setPosition(float pos) {
    position = pos;
    place();
}

void PathCart::update() {
    if (speed != 0.0f) setPosition(position + speed * Time::current().deltaTime());
}

void PathCart::place() {
    if (!path) {
        log::error(displayName() + ": field \"path\" is not set");
        return;
    }
    transform().setPositionAndRotation(path->evaluatePosition(position), path->evaluateOrientation(position));
}

}  // namespace engine
