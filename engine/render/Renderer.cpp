/*
 * Ties a renderer's life to the current render system's list and names its public fields for the
 * registry's field description.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void Renderer::describe(Fields<Renderer>& f) {
    f.add("materials", &Renderer::materials);
    f.add("castShadows", &Renderer::castShadows);
    f.add("receiveShadows", &Renderer::receiveShadows);
    f.add("useLightProbes", &Renderer::useLightProbes);
    f.add("useReflectionProbes", &Renderer::useReflectionProbes);
}

void Renderer::setMaterial(std::shared_ptr<Material> m) {
    // An empty vector has no front() to assign to. Otherwise only slot 0 changes: {a, b} becomes
    // {m, b}.
    if (materials.empty()) {
        materials.push_back(std::move(m));
    } else {
        materials.front() = std::move(m);
    }
}

// With no current system this does nothing, and renderIndex_ stays -1.
void Renderer::enabled() {
    if (RenderSystem* rs = RenderSystem::current()) rs->addRenderer(*this);
}

void Renderer::disabled() {
    if (RenderSystem* rs = RenderSystem::current()) rs->removeRenderer(*this);
}

void Renderer::destroying() {
    if (RenderSystem* rs = RenderSystem::current()) rs->removeRenderer(*this);
}

}  // namespace engine
