/*
 * Registers the component with the current render system while enabled and removes it on disable
 * or destruction; without a current system nothing happens.
 */
#include "engine/render/Atmosphere.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void Atmosphere::enabled() {
    if (RenderSystem* rs = RenderSystem::current()) rs->addAtmosphere(*this);
}

void Atmosphere::disabled() {
    if (RenderSystem* rs = RenderSystem::current()) rs->removeAtmosphere(*this);
}

void Atmosphere::destroying() {
    if (RenderSystem* rs = RenderSystem::current()) rs->removeAtmosphere(*this);
}

}  // namespace engine
