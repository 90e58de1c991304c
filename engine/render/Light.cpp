/*
 * Enters the light in the current render system when enabled and removes it when disabled or
 * destroyed; with no current system, nothing happens.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void Light::enabled() {
    if (RenderSystem* rs = RenderSystem::current()) rs->addLight(*this);
}

void Light::disabled() {
    if (RenderSystem* rs = RenderSystem::current()) rs->removeLight(*this);
}

void Light::destroying() {
    if (RenderSystem* rs = RenderSystem::current()) rs->removeLight(*this);
}

}  // namespace engine
